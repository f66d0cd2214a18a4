#pragma once

#include "models/reports/order_report.h"
#include "models/reports/report_column.h"
#include "models/reports/report_filters.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

// The orders report as a landscape A4 PDF. Plain records in, bytes out: safe to build on a worker
// thread once the fonts are loaded.
class ReportPdf
{
public:
    struct Input {
        QList<OrderReport> orders;
        QList<ReportColumn> columns;
        ReportFilters filters;
        bool partial = false;
        QImage logo; // a null image leaves the space empty
    };
    struct Result {
        QByteArray pdf;
        QString error;
    };
    // Rows laid out so far, and the total; called from the building thread.
    using Progress = std::function<void(int done, int total)>;

    // Registers Poppins regular and bold once; call on the interface thread. Empty on success,
    // otherwise the error text.
    static QString loadFonts();
    static QImage logo();
    static Result build(const Input &input, const Progress &progress = {});
    // The filter lines under the period, in print order.
    static QStringList filterLines(const ReportFilters &filters);
};
