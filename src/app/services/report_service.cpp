/*
 * Requests two reports from the backend and turns the JSON answers into report objects. Each call
 * builds its query, waits for the GET and parses the body only once the status check has accepted
 * a 200. Both send their date range through dayText, so the two endpoints get the same date form.
 */
#include "report_service.h"

QString ReportService::dayText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// The dates and the page are sent on each call, while an unset filter leaves its key out instead
// of sending a blank value. With only a provider set and page 2, the keys are start_date,
// end_date, provider and page=2.
QueryItems ReportService::ordersQuery(const ReportFilters &f, int page)
{
    QueryItems query{{QStringLiteral("start_date"), dayText(f.startDate)},
                     {QStringLiteral("end_date"), dayText(f.endDate)}};
    if (f.provider)
        query.append({QStringLiteral("provider"), f.provider->name()});
    // A customer without an id adds no customer_id, just as when no customer is chosen.
    if (f.customer && f.customer->id)
        query.append({QStringLiteral("customer_id"), QString::number(*f.customer->id)});
    if (f.status)
        query.append({QStringLiteral("status"), f.status->name()});
    if (f.orderType)
        query.append({QStringLiteral("order_type"), f.orderType->name()});
    query.append({QStringLiteral("page"), QString::number(page)});
    return query;
}

QCoro::Task<Report> ReportService::getOrdersReport(ReportFilters filters, int page)
{
    QueryItems query = ordersQuery(filters, page);
    const HttpResponse response = co_await get(QStringLiteral("reports/orders"), query);
    expectStatus(response, 200);
    co_return Report::fromJson(response.json);
}

// The end date comes first here, unlike in ordersQuery. Both parameters are QDate, so swapped
// arguments would still compile.
QCoro::Task<AnalyticReport> ReportService::getAnalyticReport(QDate endDate, QDate startDate)
{
    // Named first: g++ 12 cannot keep a braced list alive across the suspension.
    QueryItems query{{QStringLiteral("start_date"), dayText(startDate)}, {QStringLiteral("end_date"), dayText(endDate)}};
    const HttpResponse response = co_await get(QStringLiteral("reports/analytic"), query);
    expectStatus(response, 200);
    co_return AnalyticReport::fromJson(response.json);
}
