/*
 * Turns one page of the backend's order list into records and adds them up. Report::fromJson reads
 * the paging fields, then hands every element of "data" to OrderReport::fromJson, which converts
 * amounts to centavos as it reads them; ReportTotals sums those integers. A JsonParseError inside
 * one order costs just that order, while one in the page's own fields reaches the caller. A status
 * or date that is not understood stays an empty optional, and the text methods choose what to show
 * for it.
 */
#include "order_report.h"

#include "core/errors.h"
#include "core/log.h"

#include <cmath>

using namespace JsonRead;

namespace {
// An amount that is missing, null or gives no number counts as 0, so it does not reject the order.
qint64 orderReportCents(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return 0;
    return OrderReport::toCents(lenientNumber(*it).value_or(0));
}

// The result refers into `json`, so it is valid only while that document lives unchanged.
const Json &orderReportObject(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_object())
        throw JsonParseError(QString::fromLatin1(key), QStringLiteral("objeto ausente"));
    return *it;
}
} // namespace

qint64 OrderReport::toCents(double reais)
{
    // NaN and the infinities have no integer that llround could return.
    if (!std::isfinite(reais))
        return 0;
    // 19.99 * 100.0 comes out just below 1999 in binary; cutting off the fraction would lose a
    // centavo, rounding gives 1999.
    return std::llround(reais * 100.0);
}

OrderReport OrderReport::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("data"), QStringLiteral("pedido não é um objeto"));
    OrderReport o;
    if (const auto it = json.find("id"); it != json.end() && !it->is_null())
        o.id = intFromText(*it);
    o.displayId = requireText(json, "display_id");
    o.customer = Customer::fromJson(orderReportObject(json, "customer"));
    o.merchantName = optText(json, "merchant_name");
    // The store's own storefront orders come without a marketplace connection.
    o.providerOrderId = optText(json, "provider_order_id").value_or(QString());
    if (const auto it = json.find("provider"); it != json.end() && it->is_object())
        o.provider = Provider::fromJson(*it);
    else
        o.provider.provider = ProviderEnum::storefront;
    o.statusText = requireText(json, "status");
    o.status = OrderStatusEnum::fromName(o.statusText);
    o.benefits = orderReportCents(json, "benefits");
    o.subTotal = orderReportCents(json, "sub_total");
    o.deliveryFee = orderReportCents(json, "delivery_fee");
    o.additionalFees = orderReportCents(json, "additional_fees");
    o.total = orderReportCents(json, "total");
    o.paymentMethodDescription = optText(json, "payment_method_description");
    o.providerCreatedAt = parseDateTime(requireText(json, "provider_created_at"));
    // A missing order_type throws, but a name that is not known falls back to takeout.
    o.orderType = OrderTypeEnum::fromName(requireText(json, "order_type")).value_or(OrderTypeEnum::takeout);
    return o;
}

QString OrderReport::statusLabel() const
{
    return status ? status->label() : statusText;
}

QString OrderReport::createdAtText() const
{
    return providerCreatedAt ? providerCreatedAt->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("-");
}

QString OrderReport::dedupKey() const
{
    // The prefixes keep the two kinds of key apart: id 42 gives "id:42", which no "mk:" key can
    // equal.
    if (id)
        return QStringLiteral("id:") + QString::number(*id);
    return QStringLiteral("mk:") + provider.provider.name() + QLatin1Char(':') + providerOrderId;
}

Report Report::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("data"), QStringLiteral("resposta não é um objeto"));
    const auto data = json.find("data");
    if (data == json.end() || !data->is_array())
        throw JsonParseError(QStringLiteral("data"), QStringLiteral("lista ausente"));
    Report r;
    r.currentPage = int(requireInt(json, "current_page"));
    r.nextPageUrl = optText(json, "next_page_url");
    // The presence of the next page's address is the sign that more pages follow.
    r.hasMore = r.nextPageUrl.has_value();
    for (const Json &item : *data) {
        // One order that cannot be read must not throw away the page; it is counted so the
        // report can say it is not whole.
        try {
            r.data.append(OrderReport::fromJson(item));
        } catch (const JsonParseError &e) {
            ++r.unreadable;
            qCWarning(lcHttp).noquote() << "pedido ignorado no relatório:" << e.what();
        }
    }
    return r;
}

void ReportTotals::add(const OrderReport &order)
{
    ++count;
    subTotal += order.subTotal;
    deliveryFee += order.deliveryFee;
    benefits += order.benefits;
    additionalFees += order.additionalFees;
    total += order.total;
    // An order whose status is unknown has no value here and is summed as not cancelled.
    if (order.status && *order.status == OrderStatusEnum::cancelled) {
        ++cancelledCount;
        cancelledTotal += order.total;
    }
}

ReportTotals ReportTotals::of(const QList<OrderReport> &orders)
{
    ReportTotals t;
    for (const OrderReport &o : orders)
        t.add(o);
    return t;
}
