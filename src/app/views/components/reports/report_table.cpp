#include "report_table.h"

#include "helpers/app_colors.h"

#include <QHeaderView>
#include <QScrollBar>

ReportTable::ReportTable(QWidget *parent) : QTableView(parent), m_model(new ReportTableModel(this))
{
    setObjectName(QStringLiteral("reportTable"));
    setAccessibleName(QStringLiteral("Tabela de pedidos"));
    setModel(m_model);
    setWordWrap(true);
    setShowGrid(false);
    setAlternatingRowColors(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumHeight(44);
    setStyleSheet(QStringLiteral("QTableView#reportTable { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QTableView#reportTable::item { padding: 0 8px; border-bottom: 1px solid %2; }"
                                 "QTableView#reportTable:focus { border: 2px solid %3; }"
                                 "QHeaderView::section { background: %4; color: %5; padding: 0 8px; border: none;"
                                 " border-bottom: 1px solid %2; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                           AppColors::css(AppColors::secondary()), AppColors::css(AppColors::surfaceVariant()),
                           AppColors::css(AppColors::textMuted())));
}

void ReportTable::setReport(const QList<OrderReport> &orders, const ReportTotals &totals,
                            const QList<ReportColumn> &columns, bool showTotals, bool partial)
{
    clearSpans();
    m_model->setReport(orders, totals, columns, showTotals, partial);
    applyColumns();
    if (m_model->hasTotalsRow() && m_model->totalsCells().span > 1)
        setSpan(m_model->totalsRow(), 0, 1, m_model->totalsCells().span);
    updateGeometry();
}

int ReportTable::contentWidth() const
{
    int width = 0;
    for (const ReportColumn &c : m_model->columns())
        width += c.screenWidth;
    return width;
}

void ReportTable::applyColumns()
{
    const auto &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].screenWidth);
    // Exactly as wide as its columns (and the frame and the vertical bar): never stretched.
    setMaximumWidth(contentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
}

QSize ReportTable::sizeHint() const
{
    return QSize(contentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 400);
}
