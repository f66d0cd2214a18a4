/*
 * Reads a discount code and its results from JSON and words the discount for display. Validity is
 * kept twice, as moments and as written days, while amounts stay in integer cents until reais()
 * formats them. The type text decides which amounts resumo() looks at.
 */
#include "store_coupon.h"

#include "catalog_json.h"
#include "helpers/money.h"

namespace cj = CatalogJson;

namespace {
// Lenient like the moment itself: text that does not parse is no day.
std::optional<QDate> couponWrittenDay(const Json &obj, const char *key)
{
    // The whole text must parse before its start is used, so a good day followed by an unreadable
    // rest gives no day.
    const auto text = JsonRead::optText(obj, key);
    if (!text || !JsonRead::parseDateTime(*text))
        return std::nullopt;
    const QDate day = QDate::fromString(text->trimmed().left(10), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}
} // namespace

CouponReport CouponReport::fromJson(const Json &json)
{
    CouponReport r;
    r.usos = cj::intOr(json, "usos", 0);
    r.descontoCents = cj::intOr(json, "desconto_cents", 0);
    r.receitaCents = cj::intOr(json, "receita_cents", 0);
    r.novos = cj::intOr(json, "novos", 0);
    r.voltaram = cj::intOr(json, "voltaram", 0);
    return r;
}

StoreCoupon StoreCoupon::fromJson(const Json &json)
{
    cj::expectObject(json, "coupons");
    StoreCoupon c;
    c.id = cj::optInt(json, "id");
    c.code = cj::stringOr(json, "code", {});
    // A coupon without a type is read as a fixed amount, the same default as the field has.
    c.type = cj::stringOr(json, "type", QStringLiteral("fixed"));
    // The label is read but not kept; resumo() words the discount from the type and the amounts.
    cj::optString(json, "type_label");
    c.valueCents = cj::optInt(json, "value_cents");
    c.percent = cj::optInt(json, "percent");
    c.maxDiscountCents = cj::optInt(json, "max_discount_cents");
    c.minOrderCents = cj::optInt(json, "min_order_cents");
    c.startsAt = JsonRead::optDateTime(json, "starts_at");
    c.endsAt = JsonRead::optDateTime(json, "ends_at");
    // The same keys are read a second time because a moment with a zone can fall on another
    // calendar day in local time.
    c.startsOn = couponWrittenDay(json, "starts_at");
    c.endsOn = couponWrittenDay(json, "ends_at");
    c.maxUses = cj::optInt(json, "max_uses");
    c.oncePerCustomer = JsonRead::strictFlag(json, "once_per_customer");
    c.firstOrderOnly = JsonRead::strictFlag(json, "first_order_only");
    c.active = JsonRead::strictFlag(json, "active");
    c.uses = cj::intOr(json, "uses", 0);
    // Without a report the default one stays, with every figure at zero.
    if (const Json *report = cj::optObject(json, "report"))
        c.report = CouponReport::fromJson(*report);
    return c;
}

QString StoreCoupon::reais(qint64 cents) { return Money::format(cents); }

// Free delivery ignores the amounts. A percent of 15 with a cap of 2000 cents gives "15% até R$
// 20,00", and without a cap just "15%". Any other type, even an unknown one, is shown as money,
// with a missing value counted as 0 cents.
QString StoreCoupon::resumo() const
{
    if (ehFreteGratis())
        return QStringLiteral("Frete grátis");
    if (ehPercentual()) {
        QString text = QString::number(percent.value_or(0)) + QLatin1Char('%');
        if (maxDiscountCents)
            text += QStringLiteral(" até ") + reais(*maxDiscountCents);
        return text;
    }
    return reais(valueCents.value_or(0));
}
