/*
 * Writes the order report as a landscape A4 PDF straight into memory, in a single pass. build
 * checks the fonts and columns, sets up the writer, and has ReportPdfPainter draw the heading, the
 * table head, the rows and the totals in that order. The drawing methods share m_y, the next free
 * height in points, and each one continues where the previous stopped. Unlike a layout that is
 * measured in full first, a row is measured just before it is drawn, so page breaks are decided as
 * the rows come.
 */
#include "report_pdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

QMutex &reportPdfFontMutex()
{
    static QMutex mutex;
    return mutex;
}

// Filled by loadFonts once both files are registered; build returns an error as long as it is
// empty.
QString &reportPdfFamily()
{
    static QString family;
    return family;
}

// Device units per point: the writer works at 720 dpi.
constexpr double kReportPdfUnit = 10;
// In points: 72 / 2.54 * 2 is about 56.7.
constexpr double kReportPdfMargin = 72.0 / 2.54 * 2; // 2 cm
constexpr double kReportPdfCellPad = 4;
constexpr int kReportPdfMaxLines = 3;

// Positions are kept in points and converted here at the last step. A rectangle that is already in
// device units, such as the result of cellRect, must not pass through it again.
QRectF reportPdfDev(const QRectF &points)
{
    return QRectF(points.topLeft() * kReportPdfUnit, points.size() * kReportPdfUnit);
}

QFont reportPdfFont(double size, bool bold)
{
    QFont f(reportPdfFamily());
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Paints page after page: the painter works in points scaled by kReportPdfUnit, and rows move on
// to a new page when they would cross the bottom margin. Nothing but the current page is kept.
class ReportPdfPainter
{
public:
    ReportPdfPainter(QPdfWriter &writer, QPainter &painter, const ReportPdf::Input &input)
        : m_writer(writer), m_painter(painter), m_input(input),
          m_regular(reportPdfFont(9, false)), m_bold(reportPdfFont(9, true)), m_header(reportPdfFont(10, true)),
          m_regularMetrics(m_regular, &writer), m_boldMetrics(m_bold, &writer), m_headerMetrics(m_header, &writer)
    {
        // A4 is 595 by 842 points, turned here to 842 by 595 to match the landscape layout set in
        // build. With the margins off, the table is about 728.6 wide and rows may reach down to
        // about 538.3.
        const QSizeF page = QPageSize(QPageSize::A4).sizePoints().transposed();
        m_width = page.width() - 2 * kReportPdfMargin;
        m_bottom = page.height() - kReportPdfMargin;
        m_y = kReportPdfMargin;
        int flexSum = 0;
        for (const auto &c : input.columns)
            flexSum += std::max(1, c.flex);
        double x = kReportPdfMargin;
        for (const auto &c : input.columns) {
            // Columns share the width in proportion to flex, and a flex below 1 counts as 1. Flex
            // values 2, 1 and 1 give about 364.3, 182.2 and 182.2 points. The sum above applies
            // the same minimum, so the columns fill the width exactly.
            const double w = m_width * std::max(1, c.flex) / std::max(1, flexSum);
            m_columnX.append(x);
            m_columnW.append(w);
            x += w;
        }
    }

    void header()
    {
        const QFont title = reportPdfFont(18, true);
        const QFont line = reportPdfFont(10, false);
        const QRectF logoBox(kReportPdfMargin, m_y, 60, 60);
        // Without a logo its 60-point square stays blank and the title keeps its place. Otherwise
        // the image is scaled to fit the square, keeping its proportions, and centred in it.
        if (!m_input.logo.isNull()) {
            const QSizeF fitted = QSizeF(m_input.logo.size()).scaled(logoBox.size(), Qt::KeepAspectRatio);
            const QRectF target(logoBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            m_painter.drawImage(reportPdfDev(target), m_input.logo);
        }
        m_painter.setPen(Qt::black);
        m_painter.setFont(title);
        // The title is centred on the height of the logo. The 72 taken off the width is the 60 of
        // the logo plus the 12-point gap.
        m_painter.drawText(reportPdfDev(QRectF(logoBox.right() + 12, m_y, m_width - 72, 60)), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Relatório de Pedidos"));
        m_y += 60 + 8;
        QStringList lines{QStringLiteral("Período: ") + m_input.filters.startDate.toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral(" - ") + m_input.filters.endDate.toString(QStringLiteral("dd/MM/yyyy"))};
        lines += ReportPdf::filterLines(m_input.filters);
        if (m_input.partial)
            lines << QStringLiteral("Relatório parcial: nem todos os pedidos do período foram carregados.");
        const double lineHeight = QFontMetricsF(line, &m_writer).height() / kReportPdfUnit;
        m_painter.setFont(line);
        for (const QString &text : lines) {
            m_painter.drawText(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, lineHeight)), Qt::AlignLeft | Qt::AlignVCenter, text);
            m_y += lineHeight + 2;
        }
        m_y += 8;
    }

    // Drawn once by build and again by rows at the top of each page it opens. It leaves the header
    // font set on the painter, so the caller has to choose its own font afterwards.
    void tableHeader()
    {
        const double height = m_headerMetrics.height() / kReportPdfUnit + 2 * kReportPdfCellPad;
        m_painter.fillRect(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, height)), QColor(0xEF, 0xEF, 0xEF));
        m_painter.setFont(m_header);
        m_painter.setPen(Qt::black);
        for (int i = 0; i < m_input.columns.size(); ++i)
            m_painter.drawText(cellRect(i, 1, height), Qt::AlignLeft | Qt::AlignVCenter, m_input.columns[i].title);
        m_y += height;
    }

    // Each row is measured completely before anything is drawn, since its tallest cell sets the
    // height and the height decides whether it still fits on the page. Two lines of 13 points with
    // 4 points of padding above and below make 2 * 13 + 8 = 34.
    void rows(const ReportPdf::Progress &progress)
    {
        const int total = m_input.orders.size();
        QStringList texts;
        QList<int> lineCounts;
        for (int r = 0; r < total; ++r) {
            const OrderReport &order = m_input.orders[r];
            texts.clear();
            lineCounts.clear();
            int lines = 1;
            for (int i = 0; i < m_input.columns.size(); ++i) {
                texts << m_input.columns[i].textValue(order);
                const int n = linesFor(texts.last(), i, false);
                lineCounts << n;
                lines = std::max(lines, n);
            }
            const double height = lines * lineHeight() + 2 * kReportPdfCellPad;
            // linesFor caps a row at three lines, so the break is checked once per row and a row
            // is not split between pages.
            if (m_y + height > m_bottom) {
                m_writer.newPage();
                m_y = kReportPdfMargin;
                tableHeader();
            }
            m_painter.setPen(QColor(0xDD, 0xDD, 0xDD));
            m_painter.drawLine(QPointF(kReportPdfMargin, m_y + height) * kReportPdfUnit,
                               QPointF(kReportPdfMargin + m_width, m_y + height) * kReportPdfUnit);
            m_painter.setPen(Qt::black);
            // Set again for every row, because a page break just above may have left the header
            // font in place.
            m_painter.setFont(m_regular);
            for (int i = 0; i < texts.size(); ++i)
                drawCell(i, 1, height, texts[i], lineCounts[i]);
            m_y += height;
            // Reports every 200 rows and at the end: 450 orders give calls at 200, 400 and 450.
            // Without orders there is no call.
            if (progress && (r % 200 == 199 || r + 1 == total))
                progress(r + 1, total);
        }
    }

    void totals(const ReportTotals &sums)
    {
        const ReportTotalsRow row = ReportTotalsRow::build(m_input.columns, sums, m_input.partial);
        const double height = lineHeight() + 2 * kReportPdfCellPad;
        // The 4-point gap counts towards the fit. When the totals move to a new page, the table
        // head is not repeated above them.
        if (m_y + height + 4 > m_bottom) {
            m_writer.newPage();
            m_y = kReportPdfMargin;
        }
        m_y += 4;
        m_painter.fillRect(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, height)), QColor(0xF5, 0xF5, 0xF5));
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_bold);
        if (row.span > 0)
            m_painter.drawText(cellRect(0, row.span, height), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        // The label covers the first row.span columns, so the cells start after them: with a span
        // of 3, cell 0 lands in column 3. Empty cells are skipped.
        for (int i = 0; i < row.cells.size(); ++i)
            if (!row.cells[i].isEmpty())
                m_painter.drawText(cellRect(row.span + i, 1, height), Qt::AlignLeft | Qt::AlignVCenter, row.cells[i]);
        m_y += height;
    }

private:
    double lineHeight() const { return m_regularMetrics.height() / kReportPdfUnit; }

    // Takes the height in points but returns device units, ready for drawText. The top comes from
    // m_y, so call it before m_y moves on. A span running past the last column is cut there.
    QRectF cellRect(int column, int span, double height) const
    {
        double w = 0;
        for (int i = column; i < column + span && i < m_columnW.size(); ++i)
            w += m_columnW[i];
        return reportPdfDev(QRectF(m_columnX[column] + kReportPdfCellPad, m_y, w - 2 * kReportPdfCellPad, height));
    }

    int linesFor(const QString &text, int column, bool bold) const
    {
        const QFontMetricsF &fm = bold ? m_boldMetrics : m_regularMetrics;
        // In device units, because the font metrics and the text layout below both measure on the
        // writer.
        const double width = (m_columnW[column] - 2 * kReportPdfCellPad) * kReportPdfUnit;
        // Most cells fit on one line; only the others pay for a wrapped measure.
        if (fm.horizontalAdvance(text) <= width)
            return 1;
        QTextLayout layout(text, bold ? m_bold : m_regular, &m_writer);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        int lines = 0;
        // Stops counting one line past the limit, since the clamp below turns 4 into 3 anyway.
        // This spares a very long text from being laid out to its end.
        for (QTextLine line = layout.createLine(); line.isValid() && lines <= kReportPdfMaxLines; line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return std::clamp(lines, 1, kReportPdfMaxLines);
    }

    // Between words; a word longer than the cell breaks where it must ("Cartão na entrega", not
    // "Cartão na entre" / "ga").
    static QTextOption wrapOption()
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    void drawCell(int column, int span, double height, const QString &text, int lines)
    {
        const QRectF r = cellRect(column, span, height);
        if (lines <= 1) {
            m_painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            return;
        }
        // Wrapped text stays inside its cell: what does not fit in three lines is cut.
        m_painter.save();
        m_painter.setClipRect(r);
        m_painter.drawText(r, text, wrapOption());
        m_painter.restore();
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    // Held by reference like the writer and the painter, so all three must outlive this object.
    const ReportPdf::Input &m_input;
    // Must stay declared before the metrics: members are initialised in declaration order, and the
    // metrics are built from these fonts.
    QFont m_regular, m_bold, m_header;
    QFontMetricsF m_regularMetrics, m_boldMetrics, m_headerMetrics;
    QList<double> m_columnX, m_columnW;
    double m_width = 0;
    double m_bottom = 0;
    double m_y = 0;
};

} // namespace

QString ReportPdf::loadFonts()
{
    QMutexLocker lock(&reportPdfFontMutex());
    if (!reportPdfFamily().isEmpty())
        return {};
    QString family;
    for (const char *file : {":/fonts/Poppins-Regular.ttf", ":/fonts/Poppins-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0)
            return QStringLiteral("Erro ao carregar fontes Poppins: %1 não pôde ser lido.").arg(QString::fromLatin1(file).mid(2));
        family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    // Reached only when both files were registered, so a failure leaves the family empty and a
    // later call starts over. The name comes from the bold file, the last one read.
    reportPdfFamily() = family;
    return {};
}

QImage ReportPdf::logo()
{
    return QImage(QStringLiteral(":/assets/images/logo.png"));
}

// Gives one line per filter that is set, in a fixed order. Without filters the list is empty and
// header prints just the period.
QStringList ReportPdf::filterLines(const ReportFilters &f)
{
    QStringList lines;
    if (f.status)
        lines << QStringLiteral("Status: ") + f.status->label();
    if (f.orderType)
        lines << QStringLiteral("Tipo: ") + f.orderType->label();
    if (f.provider)
        lines << QStringLiteral("Integração: ") + f.provider->label();
    if (f.customer)
        lines << QStringLiteral("Cliente: ") + f.customer->name;
    return lines;
}

ReportPdf::Result ReportPdf::build(const Input &input, const Progress &progress)
{
    if (reportPdfFamily().isEmpty())
        return {{}, QStringLiteral("Erro ao carregar fontes Poppins: fontes não registradas.")};
    // The table needs at least one column; this check runs before any writer exists, so nothing
    // has to be undone.
    if (input.columns.isEmpty())
        return {{}, QStringLiteral("Nenhuma coluna visível.")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(72 * kReportPdfUnit));
    writer.setCreator(QStringLiteral("Ridodor"));
    writer.setTitle(QStringLiteral("Relatório de Pedidos"));
    // Set before begin so that the first page is already landscape. The margins are zero because
    // the painter adds its own to each position.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    ReportPdfPainter pages(writer, painter, input);
    pages.header();
    pages.tableHeader();
    pages.rows(progress);
    pages.totals(ReportTotals::of(input.orders));
    // Finishes the document, which writes the closing part of the PDF. The bytes are checked and
    // returned only after this.
    painter.end();
    buffer.close();
    if (bytes.isEmpty())
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    return {bytes, {}};
}
