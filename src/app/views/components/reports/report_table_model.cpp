/*
 * Feeds the report table: a row per order and, when asked for, a last row of totals. setReport()
 * replaces everything at once inside a model reset, and data() then works out each cell on demand,
 * sending the last row to totalsData(). screenText() and cellFont() are static and shared with the
 * table's width measuring, so what is measured is also what is painted.
 */
#include "report_table_model.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QFont>

ReportTableModel::ReportTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportTableModel::setReport(QList<OrderReport> orders, ReportTotals totals, QList<ReportColumn> columns,
                                 bool showTotals, bool partial)
{
    beginResetModel();
    m_orders = std::move(orders);
    m_columns = std::move(columns);
    // Without columns a totals row would have no cells, so hasTotalsRow() answers false then.
    m_showTotals = showTotals && !m_columns.isEmpty();
    // Built from the member because `columns` has been moved from by now. It is built even when
    // the totals are hidden, so the table checks hasTotalsRow() before using it.
    m_totalsRow = ReportTotalsRow::build(m_columns, totals, partial);
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no children here. 20 orders with totals make 21
    // rows, the totals at row 20.
    return parent.isValid() ? 0 : int(m_orders.size()) + (m_showTotals ? 1 : 0);
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ReportTableModel::screenText(const ReportColumn &column, const OrderReport &order)
{
    if (column.kind == ReportColumn::integracao) {
        QString text = order.provider.provider.label();
        if (order.merchantName && !order.merchantName->isEmpty())
            text += QLatin1Char('\n') + *order.merchantName;
        return text;
    }
    return column.textValue(order);
}

QFont ReportTableModel::cellFont(const ReportColumn &column)
{
    if (column.kind == ReportColumn::pedido || column.kind == ReportColumn::cliente || column.kind == ReportColumn::total)
        return AppStyles::font(14, QFont::DemiBold);
    return AppStyles::font(14, QFont::Normal);
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    // Has to come before the range check below, which the totals row would fail: its number equals
    // m_orders.size(). Without totals, totalsRow() is -1, which no valid index has.
    if (index.row() == totalsRow())
        return totalsData(index.column(), role);
    if (index.row() >= m_orders.size())
        return {};
    const ReportColumn &column = m_columns[index.column()];
    const OrderReport &order = m_orders[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // Two of the columns that wrap at a capped width repeat their text as a tooltip.
        if (role == Qt::ToolTipRole && column.kind != ReportColumn::cliente && column.kind != ReportColumn::pagamento)
            return {};
        return screenText(column, order);
    case Qt::FontRole:
        return cellFont(column);
    case Qt::ForegroundRole:
        if (column.kind == ReportColumn::status && order.status)
            return order.status->color();
        if (column.kind == ReportColumn::total)
            return AppColors::primary();
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportTableModel::totalsData(int column, int role) const
{
    QString text;
    // Columns after the first but inside the span keep an empty text: the label's merged cell
    // covers them.
    if (column == 0)
        text = m_totalsRow.label;
    else if (column >= m_totalsRow.span)
        text = m_totalsRow.cells.value(column - m_totalsRow.span);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text;
    case Qt::FontRole:
        return AppStyles::font(14, QFont::Bold);
    case Qt::ForegroundRole:
        return column == 0 ? QVariant() : QVariant(AppColors::primary());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::FontRole)
        return AppStyles::font(13, QFont::DemiBold);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
