#pragma once

#include "report_table_model.h"

#include <QTableView>

// The report's wide table: one fixed-width column per visible column, a horizontal scroll bar
// that is always there, rows of one height (so twenty thousand rows cost no more to lay out than
// twenty), and the totals row at the end with its leading cells merged.
class ReportTable : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    explicit ReportTable(QWidget *parent = nullptr);

    void setReport(const QList<OrderReport> &orders, const ReportTotals &totals, const QList<ReportColumn> &columns,
                   bool showTotals, bool partial);
    ReportTableModel *reportModel() const { return m_model; }
    // The sum of the visible columns' widths.
    int contentWidth() const;

    QSize sizeHint() const override;

private:
    void applyColumns();
    // The width a column's texts ask for: the longest line of its title, cells and totals.
    int measuredWidth(int column) const;

    ReportTableModel *m_model = nullptr;
    QList<int> m_widths;
};
