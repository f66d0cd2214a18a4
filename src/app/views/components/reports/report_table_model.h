#pragma once

#include "models/reports/order_report.h"
#include "models/reports/report_column.h"

#include <QAbstractTableModel>
#include <QFont>

// The orders of the report as table rows, with the totals as the last row once loaded.
class ReportTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportTableModel(QObject *parent = nullptr);

    void setReport(QList<OrderReport> orders, ReportTotals totals, QList<ReportColumn> columns, bool showTotals,
                   bool partial);
    const QList<ReportColumn> &columns() const { return m_columns; }
    const QList<OrderReport> &orders() const { return m_orders; }
    bool hasTotalsRow() const { return m_showTotals; }
    int totalsRow() const { return m_showTotals ? int(m_orders.size()) : -1; }
    const ReportTotalsRow &totalsCells() const { return m_totalsRow; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell's text as the table shows it.
    static QString screenText(const ReportColumn &column, const OrderReport &order);
    // The font of a column's cells (the totals row is bold throughout).
    static QFont cellFont(const ReportColumn &column);

private:
    // Takes the table's column number, not a position in the totals cells.
    QVariant totalsData(int column, int role) const;

    QList<OrderReport> m_orders;
    QList<ReportColumn> m_columns;
    ReportTotalsRow m_totalsRow;
    // Stays false for a report without columns, whatever the caller asked for.
    bool m_showTotals = false;
};
