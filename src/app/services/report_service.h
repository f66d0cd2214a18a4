#pragma once

#include "base_service.h"
#include "models/reports/analytic_report.h"
#include "models/reports/order_report.h"
#include "models/reports/report_filters.h"

// The backend's reports.
class ReportService : public BaseService
{
public:
    using BaseService::BaseService;

    // The dates as the calendar days themselves (yyyy-MM-dd), never converted to another zone.
    static QString dayText(const QDate &date);
    static QueryItems ordersQuery(const ReportFilters &filters, int page);

    // GET reports/orders: one page of the orders report; 200 or the common error.
    QCoro::Task<Report> getOrdersReport(ReportFilters filters, int page);
    // GET reports/analytic?start_date=&end_date=
    QCoro::Task<AnalyticReport> getAnalyticReport(QDate endDate, QDate startDate);
};
