/*
 * Shows a report as a table whose column widths come from measuring its own texts. setReport()
 * drives everything: it hands the data to the model, applyColumns() measures the columns and
 * stores the results in m_widths, and only then are the leading cells of the totals row merged.
 * The size hint and the maximum width both derive from m_widths, so the table asks for just what
 * its columns need. The fonts used for measuring have to stay the ones the model returns for
 * painting, or texts would no longer fit.
 */
#include "report_table.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QFontMetrics>
#include <QHash>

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
    // Fixed sections cannot be dragged by the user, so the widths on screen stay equal to
    // m_widths, which contentWidth() adds up.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumHeight(44);
    // The 8px padding on each side is counted in kReportTableCellRoom; changing one without the
    // other makes the measured widths wrong.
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
    // Spans are tied to row and column numbers: the old merge has to go first, or with a report of
    // another length it would lie across an order's row.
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
    for (int w : m_widths)
        width += w;
    return width;
}

namespace {
// Names, channels and payment descriptions wrap past this; the other columns never wrap.
constexpr int kReportTableWrapAt = 260;
// The cell's padding on both sides, and a little room so a measured text never breaks.
constexpr int kReportTableCellRoom = 2 * 8 + 8;

bool reportTableWraps(const ReportColumn &column)
{
    return column.kind == ReportColumn::cliente || column.kind == ReportColumn::integracao
        || column.kind == ReportColumn::pagamento;
}
} // namespace

int ReportTable::measuredWidth(int column) const
{
    const ReportColumn &c = m_model->columns()[column];
    // A channel cell can hold two lines, so the widest single line counts, not the whole text; an
    // empty text gives 0.
    const auto longestLine = [](const QFontMetrics &fm, const QString &text) {
        int w = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line));
        return w;
    };
    int width = longestLine(QFontMetrics(AppStyles::font(13, QFont::DemiBold)), c.title);
    const QFontMetrics cell(ReportTableModel::cellFont(c));
    // Thousands of rows repeat a few names and statuses: each text is measured once. Amounts
    // vary, but only the longest can be the widest.
    QHash<QString, int> measured;
    qsizetype longestAmount = 0;
    for (const OrderReport &order : m_model->orders()) {
        const QString text = ReportTableModel::screenText(c, order);
        if (c.isMoney()) {
            // Once a 9-character amount is measured, one of 8 is skipped, while another of 9 is
            // still measured because its digits may be wider.
            if (text.size() < longestAmount)
                continue;
            longestAmount = text.size();
        }
        if (measured.contains(text))
            continue;
        const int w = longestLine(cell, text);
        measured.insert(text, w);
        width = std::max(width, w);
    }
    const ReportTotalsRow &totals = m_model->totalsCells();
    // Columns under the count label have no total of their own. With a span of 3, column 5 reads
    // cells[2]; value() gives an empty text past the end of the list.
    if (m_model->hasTotalsRow() && column >= totals.span)
        width = std::max(width, longestLine(QFontMetrics(AppStyles::font(14, QFont::Bold)), totals.cells.value(column - totals.span)));
    // The room is added before the cap, so 260 includes the padding: a 250 px text needs 274 and
    // becomes 260 in a wrapping column, but keeps 274 in the others.
    width += kReportTableCellRoom;
    return reportTableWraps(c) ? std::min(width, kReportTableWrapAt) : width;
}

void ReportTable::applyColumns()
{
    const auto &columns = m_model->columns();
    m_widths.clear();
    for (int i = 0; i < columns.size(); ++i)
        m_widths << std::max(measuredWidth(i), 64);
    // The count label spans the leading columns; the last of them makes room when they are short.
    const ReportTotalsRow &totals = m_model->totalsCells();
    if (m_model->hasTotalsRow() && totals.span > 0) {
        int spanned = 0;
        for (int i = 0; i < totals.span; ++i)
            spanned += m_widths[i];
        const int label = QFontMetrics(AppStyles::font(14, QFont::Bold)).horizontalAdvance(totals.label) + kReportTableCellRoom;
        // Widths of 64 and 100 under a label needing 200 leave 36 missing, so the second column
        // grows to 136. The wrap limit is not applied again here.
        if (label > spanned)
            m_widths[totals.span - 1] += label - spanned;
    }
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, m_widths[i]);
    // Exactly as wide as its columns (and the frame and the vertical bar): never stretched.
    setMaximumWidth(contentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
}

QSize ReportTable::sizeHint() const
{
    return QSize(contentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 400);
}
