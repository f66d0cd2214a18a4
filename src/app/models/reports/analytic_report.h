#pragma once

#include "core/json_read.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

struct AnalyticSummary {
    qint64 totalOrders = 0;
    double totalRevenue = 0;
    double averageTicket = 0;
    double totalDeliveryFees = 0;
    double totalBenefits = 0;
    double totalAdditionalFees = 0;
};

struct AnalyticPerformanceMetrics {
    double cancellationRate = 0;
};

struct AnalyticPreviousPeriod {
    qint64 totalOrders = 0;
    double totalRevenue = 0;
    double growthOrders = 0;
    double growthRevenue = 0;
};

struct AnalyticComparison {
    AnalyticPreviousPeriod previousPeriod;
};

struct AnalyticTopCustomer {
    QString customerName;
    qint64 ordersCount = 0;
    double totalRevenue = 0;
    double averageTicket = 0;
    std::optional<QString> provider;
};

struct AnalyticHourlyDistribution {
    qint64 hour = 0;
    qint64 ordersCount = 0;
    double revenue = 0;
};

struct AnalyticDailyEvolution {
    QString date;
    qint64 ordersCount = 0;
    double revenue = 0;
    double averageTicket = 0;
};

// One item of a breakdown (status, order type, marketplace, payment method); `key` is the
// backend's text for it.
struct AnalyticBreakdownItem {
    QString key;
    qint64 count = 0;
    double revenue = 0;
    double percentage = 0;
};

struct AnalyticReport {
    AnalyticSummary summary;
    QList<AnalyticBreakdownItem> byStatus;
    QList<AnalyticBreakdownItem> byOrderType;
    QList<AnalyticBreakdownItem> byProvider;
    QList<AnalyticBreakdownItem> byPaymentMethod;
    QList<AnalyticDailyEvolution> dailyEvolution;
    QList<AnalyticHourlyDistribution> hourlyDistribution;
    QList<AnalyticTopCustomer> topCustomers;
    AnalyticPerformanceMetrics performanceMetrics;
    std::optional<AnalyticComparison> comparison;

    // Throws JsonParseError naming the key when "summary" or "performance_metrics" is missing.
    static AnalyticReport fromJson(const Json &json);
};

// One bar of a breakdown card, ready to draw.
struct AnalyticChartItem {
    QString label;
    qint64 count = 0;
    double percentage = 0;
    double revenue = 0;
    double fill = 0; // 0..1 of the track
};

// The pure arithmetic of the analytic page.
namespace AnalyticMath {
// Labels: a marketplace, status or order type by its own label; anything else as it came.
QString providerLabel(const QString &name);
QString statusLabel(const QString &apiName);
QString orderTypeLabel(const QString &name);
// Bars of a count breakdown: fill = count / largest count (none when the largest is below 1).
QList<AnalyticChartItem> countBars(const QList<AnalyticBreakdownItem> &items, QString (*label)(const QString &));
// Bars of the payment breakdown: share of revenue, computed here; 0 when the sum is not positive.
QList<AnalyticChartItem> paymentBars(const QList<AnalyticBreakdownItem> &items);
// value / largest × full height; 0 when the largest is not positive, never below 0.
double barHeight(double value, double largest, double fullHeight);
// "+1.50%" or "-3.46%".
QString growthText(double growth);
QString percentText(double percentage); // one decimal, "75,0"
int summaryCardsPerRow(int width);
int breakdownCardsPerRow(int width);
// One of eight colours, always the same for the same label.
QColor barColor(const QString &label);
QString dayLabel(const QString &isoDate); // dd/MM, or the text as it came
QString pedidosText(qint64 count); // "1 pedido", "2 pedidos"
} // namespace AnalyticMath
