/*
 * Parses the analytic report and holds the calculations that turn its figures into labels, bar
 * sizes, card counts and colours. Parsing goes through small readers that turn missing figures
 * into 0 and missing lists into empty ones, while a missing required object throws. The
 * AnalyticMath functions keep no changing state and can be called in any order; the bar builders
 * take the breakdown lists that fromJson fills.
 */
#include "analytic_report.h"

#include "helpers/app_prices.h"

#include "core/errors.h"
#include "models/enums/order_status_enum.h"
#include "models/enums/order_type_enum.h"
#include "models/enums/provider_enum.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace JsonRead;

namespace {
// Absent, null or unparseable counts all read as 0, so a caller can't tell them from a real zero.
qint64 analyticCount(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return 0;
    return intFromText(*it).value_or(0);
}

double analyticAmount(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return 0;
    const double value = lenientNumber(*it).value_or(0);
    // An infinity or NaN let through here would spoil every sum and bar share computed from it
    // later.
    return std::isfinite(value) ? value : 0;
}

QString analyticText(const Json &obj, const char *key)
{
    return optText(obj, key).value_or(QString());
}

// The reference points into `obj`, so that document must outlive its use.
const Json &analyticObject(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_object())
        throw JsonParseError(QString::fromLatin1(key), QStringLiteral("objeto ausente"));
    return *it;
}

// Absent or null gives empty; items that are not objects are skipped.
template<typename T, typename Read>
QList<T> analyticList(const Json &obj, const char *key, Read read)
{
    QList<T> out;
    const auto it = obj.find(key);
    // A value of another type, such as an object or text, also gives an empty list instead of
    // failing.
    if (it == obj.end() || !it->is_array())
        return out;
    for (const Json &item : *it)
        if (item.is_object())
            out.append(read(item));
    return out;
}

// The four breakdowns differ only in the field that names the item; `itemKey` selects it, and the
// other three fields are shared.
QList<AnalyticBreakdownItem> analyticBreakdown(const Json &obj, const char *listKey, const char *itemKey)
{
    return analyticList<AnalyticBreakdownItem>(obj, listKey, [itemKey](const Json &j) {
        return AnalyticBreakdownItem{analyticText(j, itemKey), analyticCount(j, "count"), analyticAmount(j, "revenue"),
                                     analyticAmount(j, "percentage")};
    });
}
} // namespace

AnalyticReport AnalyticReport::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("summary"), QStringLiteral("resposta não é um objeto"));
    AnalyticReport r;
    const Json &s = analyticObject(json, "summary");
    // Values are matched to fields by position. Nearly all are doubles, so swapping two here or in
    // the struct would still compile and show wrong figures.
    r.summary = {analyticCount(s, "total_orders"),        analyticAmount(s, "total_revenue"),
                 analyticAmount(s, "average_ticket"),     analyticAmount(s, "total_delivery_fees"),
                 analyticAmount(s, "total_benefits"),     analyticAmount(s, "total_additional_fees")};
    r.byStatus = analyticBreakdown(json, "by_status", "status");
    r.byOrderType = analyticBreakdown(json, "by_order_type", "order_type");
    r.byProvider = analyticBreakdown(json, "by_provider", "provider");
    r.byPaymentMethod = analyticBreakdown(json, "by_payment_method", "payment_method");
    r.dailyEvolution = analyticList<AnalyticDailyEvolution>(json, "daily_evolution", [](const Json &j) {
        return AnalyticDailyEvolution{analyticText(j, "date"), analyticCount(j, "orders_count"),
                                      analyticAmount(j, "revenue"), analyticAmount(j, "average_ticket")};
    });
    r.hourlyDistribution = analyticList<AnalyticHourlyDistribution>(json, "hourly_distribution", [](const Json &j) {
        return AnalyticHourlyDistribution{analyticCount(j, "hour"), analyticCount(j, "orders_count"),
                                          analyticAmount(j, "revenue")};
    });
    r.topCustomers = analyticList<AnalyticTopCustomer>(json, "top_customers", [](const Json &j) {
        return AnalyticTopCustomer{analyticText(j, "customer_name"), analyticCount(j, "orders_count"),
                                   analyticAmount(j, "total_revenue"), analyticAmount(j, "average_ticket"),
                                   optText(j, "provider")};
    });
    r.performanceMetrics.cancellationRate = analyticAmount(analyticObject(json, "performance_metrics"), "cancellation_rate");
    // The comparison is optional, but once it is an object its "previous_period" is required and
    // its absence throws.
    if (const auto c = json.find("comparison"); c != json.end() && c->is_object()) {
        const Json &p = analyticObject(*c, "previous_period");
        r.comparison = AnalyticComparison{{analyticCount(p, "total_orders"), analyticAmount(p, "total_revenue"),
                                           analyticAmount(p, "growth_orders"), analyticAmount(p, "growth_revenue")}};
    }
    return r;
}

namespace AnalyticMath {

QString providerLabel(const QString &name)
{
    // This lookup reports an unknown name by throwing, while the status and order type lookups
    // return an empty optional.
    try {
        return ProviderEnum::fromName(name).label();
    } catch (const std::invalid_argument &) {
        return name;
    }
}

QString statusLabel(const QString &apiName)
{
    if (const auto s = OrderStatusEnum::fromName(apiName))
        return s->label();
    return apiName;
}

QString orderTypeLabel(const QString &name)
{
    if (const auto t = OrderTypeEnum::fromName(name))
        return t->label();
    return name;
}

// `label` may be null, and then the key itself is shown. Counts of 8 and 4 give fills of 1.0 and
// 0.5; the percentage is passed on from the item, not recomputed.
QList<AnalyticChartItem> countBars(const QList<AnalyticBreakdownItem> &items, QString (*label)(const QString &))
{
    qint64 largest = 0;
    for (const auto &i : items)
        largest = std::max(largest, i.count);
    QList<AnalyticChartItem> out;
    for (const auto &i : items) {
        // Both counts become doubles first, since integer division would turn every fill below 1
        // into 0. The clamp also lifts a negative count to an empty bar.
        const double fill = largest < 1 ? 0.0 : std::clamp(double(i.count) / double(largest), 0.0, 1.0);
        out.append(AnalyticChartItem{label ? label(i.key) : i.key, i.count, i.percentage, i.revenue, fill});
    }
    return out;
}

// The item's own percentage is ignored. Revenues of 30 and 10 sum to 40, giving shares of 0.75 and
// 0.25, shown as 75 and 25 percent.
QList<AnalyticChartItem> paymentBars(const QList<AnalyticBreakdownItem> &items)
{
    double sum = 0;
    for (const auto &i : items)
        sum += i.revenue;
    QList<AnalyticChartItem> out;
    for (const auto &i : items) {
        // A negative revenue can push another share past 1: 50 and -10 sum to 40, so 1.25 is cut
        // to 1 and -0.25 to 0.
        const double share = sum > 0 ? std::clamp(i.revenue / sum, 0.0, 1.0) : 0.0;
        out.append(AnalyticChartItem{i.key, i.count, share * 100.0, i.revenue, share});
    }
    return out;
}

double barHeight(double value, double largest, double fullHeight)
{
    // Written as negated comparisons so that NaN, which fails every comparison, also ends up at 0.
    if (!(largest > 0) || !(value > 0))
        return 0;
    // A value of 50 against a largest of 200 on a 120 high chart gives 30; a value above the
    // largest stops at the full height.
    return std::min(fullHeight, value / largest * fullHeight);
}

QString growthText(double growth)
{
    // Without this, growth that is infinite or NaN would reach the text; it is shown as zero
    // growth with a plus sign.
    if (!std::isfinite(growth))
        growth = 0;
    const QString number = AppPrices::decimalToString(growth, 2);
    return (growth >= 0 ? QStringLiteral("+") : QString()) + number + QLatin1Char('%');
}

QString percentText(double percentage)
{
    return AppPrices::decimalToString(percentage, 1);
}

// The limits are exclusive at the top: exactly 1400 gives 4 cards and exactly 1000 gives 2. Widths
// from 351 to 600 reach the last return and also get 2.
int summaryCardsPerRow(int width)
{
    if (width > 1400)
        return 6;
    if (width > 1000)
        return 4;
    if (width > 600)
        return 2;
    if (width <= 350)
        return 1;
    return 2;
}

int breakdownCardsPerRow(int width)
{
    if (width > 1400)
        return 3;
    if (width > 1000)
        return 2;
    return 1;
}

QColor barColor(const QString &label)
{
    static const QColor colours[] = {QColor(0x1E, 0x88, 0xE5), QColor(0x2E, 0x9D, 0x4F), QColor(0xF5, 0x7C, 0x00),
                                     QColor(0x8E, 0x44, 0xAD), QColor(0xE5, 0x39, 0x35), QColor(0x00, 0x89, 0x7B),
                                     QColor(0xD8, 0x1B, 0x60), QColor(0xFF, 0xA0, 0x00)};
    // FNV-1a over the UTF-16 text: stable across runs, unlike qHash with its per-process seed.
    quint32 h = 2166136261u;
    // Unsigned 32-bit arithmetic wraps by definition, which the hash relies on. The text is hashed
    // as it stands, so labels differing only in case may get different colours.
    for (const QChar c : label) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // The divisor must equal the number of colours in the array; changing either the count or the
    // order gives existing labels new colours.
    return colours[h % 8];
}

QString dayLabel(const QString &isoDate)
{
    // Ten characters cover the date part, so "2024-03-05T10:00" still gives "05/03".
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM")) : isoDate;
}

QString pedidosText(qint64 count)
{
    // Only exactly 1 takes the singular; zero reads "0 pedidos".
    return QString::number(count) + (count == 1 ? QStringLiteral(" pedido") : QStringLiteral(" pedidos"));
}

} // namespace AnalyticMath
