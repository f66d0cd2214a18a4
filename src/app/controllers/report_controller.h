#pragma once

#include "models/reports/analytic_report.h"
#include "models/reports/order_report.h"
#include "models/reports/report_column.h"
#include "models/reports/report_filters.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QWidget;
class ReportService;

// The orders report and the analytic report: one instance for the program, shared by both pages
// and dropped at sign-out, so a report and the column choice survive switching pages.
class ReportController : public QObject
{
    Q_OBJECT
public:
    // A backend that keeps saying "more" cannot keep the report loading for ever.
    static constexpr int kMaxPages = 5000;

    ReportController();
    ~ReportController() override;

    static std::shared_ptr<ReportController> instance();

    // ---- orders report
    const QList<OrderReport> &orders() const { return m_orders; }
    const ReportTotals &totals() const { return m_totals; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool exporting() const { return m_exporting; }
    // 0..100 while the PDF is being built, -1 otherwise.
    int exportProgress() const { return m_exportProgress; }
    // Not every order of the period arrived (a page failed, the paging misbehaved, or some
    // orders could not be read): the totals are not the period's.
    bool incomplete() const { return m_incomplete; }
    int unreadable() const { return m_unreadable; }
    // The filters of the last report started, for "Tentar novamente".
    const std::optional<ReportFilters> &lastFilters() const { return m_lastFilters; }
    int pagesFetched() const { return m_pagesFetched; }
    // Lowers the page cap (tests of the cap itself).
    void setMaxPages(int pages) { m_maxPages = pages; }

    const QSet<QString> &hiddenColumns() const { return m_hiddenColumns; }
    // The visible columns, in table order.
    QList<ReportColumn> shownColumns() const;
    // Hiding the last visible column is refused (false).
    bool setColumnVisible(const QString &title, bool visible);

    // Fetches every page from `page` on; page 0 starts a fresh report.
    QCoro::Task<> doGetOrdersReport(ReportFilters filters, int page = 0);
    void clearReport();
    // Builds the PDF off the interface thread, asks where to save it, writes it whole or not at all.
    QCoro::Task<> exportOrdersPdf(ReportFilters filters, QWidget *context);

    // ---- analytic report
    const std::optional<AnalyticReport> &analyticReport() const { return m_analytic; }
    bool loadingAnalytic() const { return m_loadingAnalytic; }
    // Moves on each time a new analytic report is stored.
    quint64 analyticVersion() const { return m_analyticVersion; }
    QCoro::Task<> doGetAnalyticReport(QDate endDate, QDate startDate);

    // Previews (the gallery) set the state directly.
    void setPreviewOrders(QList<OrderReport> orders, bool incomplete, bool loading = false);
    void setPreviewAnalytic(std::optional<AnalyticReport> report, bool loading = false);

    static QString ensurePdfSuffix(const QString &path);

signals:
    void changed();
    void exportProgressChanged(int percent);

private:
    std::shared_ptr<ReportService> service();
    // Adds the page's orders that are not there yet; how many were new.
    int append(const Report &page);
    static void reset();

    std::shared_ptr<ReportService> m_service;
    bool m_retired = false;

    QList<OrderReport> m_orders;
    QSet<QString> m_seen;
    ReportTotals m_totals;
    bool m_hasMore = true;
    bool m_loading = false;
    bool m_exporting = false;
    int m_exportProgress = -1;
    bool m_incomplete = false;
    int m_unreadable = 0;
    int m_pagesFetched = 0;
    int m_maxPages = kMaxPages;
    quint64 m_run = 0;
    std::optional<ReportFilters> m_lastFilters;
    QSet<QString> m_hiddenColumns;

    std::optional<AnalyticReport> m_analytic;
    bool m_loadingAnalytic = false;
    quint64 m_analyticVersion = 0;
};
