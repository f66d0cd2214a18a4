#pragma once

#include "order_report.h"

#include <QList>
#include <QSet>
#include <QString>

// One column of the orders report, on screen and in the PDF.
struct ReportColumn {
    enum Kind { pedido, data, cliente, tipo, integracao, status, subtotal, entrega, desconto, adicional, pagamento, total };

    Kind kind = pedido;
    QString title;
    int screenWidth = 0; // points
    int flex = 0;        // share of the PDF's width

    // The cell as plain text, as the PDF prints it.
    QString textValue(const OrderReport &order) const;
    // The column's amount in centavos, for the money columns; none for the others.
    std::optional<qint64> amount(const OrderReport &order) const;
    std::optional<qint64> amount(const ReportTotals &totals) const;
    bool isMoney() const;

    // The twelve columns in table order.
    static const QList<ReportColumn> &all();
    static QSet<QString> defaultHidden();
    // The columns not hidden, in table order.
    static QList<ReportColumn> visible(const QSet<QString> &hidden);
};

// The totals row under a table of the given columns: the leading columns (up to three, fewer
// when there are fewer) share one cell with the count; each further column gets its sum when it
// is a money column.
struct ReportTotalsRow {
    int span = 0;
    QString label;
    QList<QString> cells; // one per column after the span

    // `partial`: not every page of the period arrived, and the label says so.
    static ReportTotalsRow build(const QList<ReportColumn> &columns, const ReportTotals &totals, bool partial);
    static QString countLabel(int count, bool partial);
    // What the sums include, and the total without the cancelled orders: the revenue the
    // analytic report shows for the same orders.
    static QString includesNote(const ReportTotals &totals);
};
