// JSON text -> the report readers: a page of the orders report with its orders, and the analytic
// dashboard. The sums and the bars the pages draw are taken too: they do arithmetic on what was read.
#include "fuzz_support.h"
#include "models/reports/analytic_report.h"
#include "models/reports/order_report.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

namespace {
// Asks for the colour and percentage text of each bar only to run that code on hostile labels and
// values; the one property held is that a bar's fill is a number, since a zero total could turn a
// share into NaN.
void checkBars(const QList<AnalyticChartItem> &bars)
{
    for (const AnalyticChartItem &bar : bars) {
        (void)AnalyticMath::barColor(bar.label);
        (void)AnalyticMath::percentText(bar.percentage);
        FUZZ_CHECK(!std::isnan(bar.fill));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = FuzzSupport::json(data, size);
    if (!json)
        return 0;
    // The same JSON goes to three readers in separate guarded runs, so a parse error in one ends
    // that run alone and the next reader still gets the input.
    FuzzSupport::readsCleanly([&] {
        const Report page = Report::fromJson(*json);
        FUZZ_CHECK(page.unreadable >= 0);
        for (const OrderReport &order : page.data) {
            (void)order.statusLabel();
            (void)order.createdAtText();
            (void)order.dedupKey();
        }
        (void)ReportTotals::of(page.data);
    });
    FuzzSupport::readsCleanly([&] { (void)OrderReport::fromJson(*json).createdAtText(); });
    FuzzSupport::readsCleanly([&] {
        const AnalyticReport report = AnalyticReport::fromJson(*json);
        checkBars(AnalyticMath::countBars(report.byStatus, AnalyticMath::statusLabel));
        checkBars(AnalyticMath::countBars(report.byOrderType, AnalyticMath::orderTypeLabel));
        checkBars(AnalyticMath::countBars(report.byProvider, AnalyticMath::providerLabel));
        checkBars(AnalyticMath::paymentBars(report.byPaymentMethod));
        // Starting from 0 means the scale is never negative: revenues of -5 and -2 leave it at 0,
        // so barHeight is also tried with a zero maximum. A NaN revenue leaves it unchanged,
        // because std::max keeps its first argument when the comparison is false.
        double largest = 0;
        for (const AnalyticDailyEvolution &day : report.dailyEvolution) {
            (void)AnalyticMath::dayLabel(day.date);
            (void)AnalyticMath::pedidosText(day.ordersCount);
            largest = std::max(largest, day.revenue);
        }
        // Needs the finished maximum, hence a second pass: with revenues 50 and 200, the first day
        // is measured as 50 against 200 on a scale of 120.
        for (const AnalyticDailyEvolution &day : report.dailyEvolution) {
            const double height = AnalyticMath::barHeight(day.revenue, largest, 120);
            FUZZ_CHECK(!(height < 0));
        }
        if (report.comparison) {
            (void)AnalyticMath::growthText(report.comparison->previousPeriod.growthOrders);
            (void)AnalyticMath::growthText(report.comparison->previousPeriod.growthRevenue);
        }
    });
    return 0;
}
