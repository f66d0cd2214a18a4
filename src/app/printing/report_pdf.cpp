#include "report_pdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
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
constexpr double kReportPdfMargin = 72.0 / 2.54 * 1.5; // 1.5 cm
constexpr double kReportPdfCellPad = 3;
constexpr double kReportPdfLogo = 40;
// A column that wraps is never made narrower than this, so a name breaks between words.
constexpr double kReportPdfMinWrapped = 60;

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

// Columns whose text may run over more than one line; every other column (money, dates, codes)
// keeps its text on one line and gets the width that needs.
bool reportPdfWraps(const ReportColumn &column)
{
    switch (column.kind) {
    case ReportColumn::cliente:
    case ReportColumn::integracao:
    case ReportColumn::status:
    case ReportColumn::pagamento:
    case ReportColumn::tipo:
        return true;
    default:
        return false;
    }
}

// Paints page after page: the painter works in points scaled by kReportPdfUnit, and rows move on
// to a new page when they would cross the bottom margin. Nothing but the current page is kept.
class ReportPdfPainter
{
public:
    ReportPdfPainter(QPdfWriter &writer, QPainter &painter, const ReportPdf::Input &input)
        : m_writer(writer), m_painter(painter), m_input(input),
          m_regular(reportPdfFont(8, false)), m_bold(reportPdfFont(8, true)), m_header(reportPdfFont(8, true)),
          m_regularMetrics(m_regular, &writer), m_boldMetrics(m_bold, &writer), m_headerMetrics(m_header, &writer),
          m_sums(ReportTotals::of(input.orders)), m_totals(ReportTotalsRow::build(input.columns, m_sums, input.partial))
    {
        const QSizeF page = QPageSize(QPageSize::A4).sizePoints().transposed();
        m_width = page.width() - 2 * kReportPdfMargin;
        m_bottom = page.height() - kReportPdfMargin;
        m_y = kReportPdfMargin;
        // Many columns that do not fit at the usual size take a smaller one before they wrap.
        if (!layColumns()) {
            setFontSize(7);
            layColumns();
        }
    }

    void header()
    {
        const QFont title = reportPdfFont(16, true);
        const QFont line = reportPdfFont(9, false);
        const QRectF logoBox(kReportPdfMargin, m_y, kReportPdfLogo, kReportPdfLogo);
        if (!m_input.logo.isNull()) {
            const QSizeF fitted = QSizeF(m_input.logo.size()).scaled(logoBox.size(), Qt::KeepAspectRatio);
            const QRectF target(logoBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            m_painter.drawImage(reportPdfDev(target), m_input.logo);
        }
        m_painter.setPen(Qt::black);
        m_painter.setFont(title);
        m_painter.drawText(reportPdfDev(QRectF(logoBox.right() + 10, m_y, m_width - kReportPdfLogo - 10, kReportPdfLogo)),
                           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Relatório de Pedidos"));
        m_y += kReportPdfLogo + 4;
        QStringList lines{QStringLiteral("Período: ") + m_input.filters.startDate.toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral(" - ") + m_input.filters.endDate.toString(QStringLiteral("dd/MM/yyyy"))};
        lines += ReportPdf::filterLines(m_input.filters);
        if (m_input.partial)
            lines << QStringLiteral("Relatório parcial: nem todos os pedidos do período foram carregados.");
        const double lineHeight = QFontMetricsF(line, &m_writer).height() / kReportPdfUnit;
        m_painter.setFont(line);
        for (const QString &text : lines) {
            m_painter.drawText(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, lineHeight)), Qt::AlignLeft | Qt::AlignVCenter, text);
            m_y += lineHeight;
        }
        m_y += 4;
    }

    void tableHeader()
    {
        const double height = m_headerMetrics.height() / kReportPdfUnit + 2 * kReportPdfCellPad;
        m_painter.fillRect(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, height)), QColor(0xEF, 0xEF, 0xEF));
        m_painter.setFont(m_header);
        m_painter.setPen(Qt::black);
        for (int i = 0; i < m_input.columns.size(); ++i)
            m_painter.drawText(cellRect(i, 1, height), cellAlign(i) | Qt::AlignVCenter | Qt::TextSingleLine,
                               m_input.columns[i].title);
        m_y += height;
    }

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
                const int n = reportPdfWraps(m_input.columns[i]) ? linesFor(texts.last(), i) : 1;
                lineCounts << n;
                lines = std::max(lines, n);
            }
            const double height = lines * lineHeight() + 2 * kReportPdfCellPad;
            if (m_y + height > m_bottom) {
                m_writer.newPage();
                m_y = kReportPdfMargin;
                tableHeader();
            }
            m_painter.setPen(QColor(0xDD, 0xDD, 0xDD));
            m_painter.drawLine(QPointF(kReportPdfMargin, m_y + height) * kReportPdfUnit,
                               QPointF(kReportPdfMargin + m_width, m_y + height) * kReportPdfUnit);
            m_painter.setPen(Qt::black);
            m_painter.setFont(m_regular);
            for (int i = 0; i < texts.size(); ++i)
                drawCell(i, height, texts[i], lineCounts[i]);
            m_y += height;
            if (progress && (r % 200 == 199 || r + 1 == total))
                progress(r + 1, total);
        }
    }

    void totals()
    {
        const ReportTotalsRow &row = m_totals;
        const double height = lineHeight() + 2 * kReportPdfCellPad;
        if (m_y + height + 4 > m_bottom) {
            m_writer.newPage();
            m_y = kReportPdfMargin;
        }
        m_y += 4;
        m_painter.fillRect(reportPdfDev(QRectF(kReportPdfMargin, m_y, m_width, height)), QColor(0xF5, 0xF5, 0xF5));
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_bold);
        if (row.span > 0)
            m_painter.drawText(cellRect(0, row.span, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.label);
        for (int i = 0; i < row.cells.size(); ++i)
            if (!row.cells[i].isEmpty())
                m_painter.drawText(cellRect(row.span + i, 1, height),
                                   cellAlign(row.span + i) | Qt::AlignVCenter | Qt::TextSingleLine, row.cells[i]);
        m_y += height;
        // What the sums include, under them.
        const double noteHeight = lineHeight() + 2 * kReportPdfCellPad;
        if (m_y + noteHeight > m_bottom) {
            m_writer.newPage();
            m_y = kReportPdfMargin;
        }
        m_painter.setFont(m_regular);
        m_painter.drawText(reportPdfDev(QRectF(kReportPdfMargin + kReportPdfCellPad, m_y, m_width - 2 * kReportPdfCellPad, noteHeight)),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ReportTotalsRow::includesNote(m_sums));
        m_y += noteHeight;
    }

private:
    double lineHeight() const { return m_regularMetrics.height() / kReportPdfUnit; }

    // Widths from what the columns hold: every column first gets the width of its longest text
    // on one line (title, cells and the totals row). When the sum does not fit the page, only the
    // columns that wrap give up width, in proportion to what they asked for; money never wraps.
    void setFontSize(double size)
    {
        m_regular = reportPdfFont(size, false);
        m_bold = m_header = reportPdfFont(size, true);
        m_regularMetrics = QFontMetricsF(m_regular, &m_writer);
        m_boldMetrics = m_headerMetrics = QFontMetricsF(m_bold, &m_writer);
    }

    // False when the columns' texts did not fit the page on one line each.
    bool layColumns()
    {
        m_columnX.clear();
        m_columnW.clear();
        const int n = m_input.columns.size();
        QList<double> natural(n, 0);
        const auto advance = [](const QFontMetricsF &fm, const QString &text) { return fm.horizontalAdvance(text) / kReportPdfUnit; };
        for (int i = 0; i < n; ++i)
            natural[i] = advance(m_headerMetrics, m_input.columns[i].title);
        QHash<QString, double> measured; // the same few texts repeat over thousands of rows
        for (const OrderReport &order : m_input.orders)
            for (int i = 0; i < n; ++i) {
                const QString text = m_input.columns[i].textValue(order);
                auto it = measured.constFind(text);
                if (it == measured.constEnd())
                    it = measured.insert(text, advance(m_regularMetrics, text));
                natural[i] = std::max(natural[i], *it);
            }
        for (int i = m_totals.span; i < n; ++i)
            natural[i] = std::max(natural[i], advance(m_boldMetrics, m_totals.cells.value(i - m_totals.span)));
        for (double &w : natural)
            w += 2 * kReportPdfCellPad;
        // The count label spans the leading columns: they widen the last of them when short.
        if (m_totals.span > 0) {
            double spanned = 0;
            for (int i = 0; i < m_totals.span; ++i)
                spanned += natural[i];
            const double label = advance(m_boldMetrics, m_totals.label) + 2 * kReportPdfCellPad;
            if (label > spanned)
                natural[m_totals.span - 1] += label - spanned;
        }

        double fixed = 0, wrapping = 0;
        for (int i = 0; i < n; ++i)
            (reportPdfWraps(m_input.columns[i]) ? wrapping : fixed) += natural[i];
        QList<double> widths = natural;
        if (fixed + wrapping > m_width && wrapping > 0) {
            // The wrapping columns share what is left as water fills a vessel: a short column
            // ("Tipo") keeps its width, the long ones are cut to one common width, never below
            // a floor that still breaks between words.
            const double room = std::max(0.0, m_width - fixed);
            QList<double> asked;
            for (int i = 0; i < n; ++i)
                if (reportPdfWraps(m_input.columns[i]))
                    asked << natural[i];
            std::sort(asked.begin(), asked.end());
            double level = room / asked.size(), spent = 0;
            for (int k = 0; k < asked.size(); ++k) {
                const double even = (room - spent) / double(asked.size() - k);
                if (asked[k] > even) {
                    level = even;
                    break;
                }
                spent += asked[k];
                level = asked[k];
            }
            for (int i = 0; i < n; ++i)
                if (reportPdfWraps(m_input.columns[i]))
                    widths[i] = std::max(std::min(natural[i], kReportPdfMinWrapped), std::min(natural[i], level));
        }
        double used = 0;
        for (double w : widths)
            used += w;
        // Left-over width goes to every column alike; too little (a very wide choice of columns)
        // takes from every column alike, which is the only way to stay on the page.
        const double scale = used > 0 ? m_width / used : 1;
        double x = kReportPdfMargin;
        for (int i = 0; i < n; ++i) {
            const double w = used > m_width ? widths[i] * scale : widths[i] + (m_width - used) / n;
            m_columnX.append(x);
            m_columnW.append(w);
            x += w;
        }
        return fixed + wrapping <= m_width;
    }

    Qt::Alignment cellAlign(int column) const
    {
        return m_input.columns.value(column).isMoney() ? Qt::AlignRight : Qt::AlignLeft;
    }

    // Takes the height in points but returns device units, ready for drawText. The top comes from
    // m_y, so call it before m_y moves on. A span running past the last column is cut there.
    QRectF cellRect(int column, int span, double height) const
    {
        double w = 0;
        for (int i = column; i < column + span && i < m_columnW.size(); ++i)
            w += m_columnW[i];
        return reportPdfDev(QRectF(m_columnX[column] + kReportPdfCellPad, m_y, w - 2 * kReportPdfCellPad, height));
    }

    double innerWidth(int column) const { return (m_columnW[column] - 2 * kReportPdfCellPad) * kReportPdfUnit; }

    // Lays the text out in its cell; measuring and painting share this so they cannot disagree.
    int layout(QTextLayout &layout, int column) const
    {
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        int lines = 0;
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(innerWidth(column));
            line.setPosition(QPointF(0, y));
            y += m_regularMetrics.height();
            ++lines;
        }
        layout.endLayout();
        return std::max(1, lines);
    }

    int linesFor(const QString &text, int column) const
    {
        // Most cells fit on one line; only the others pay for a wrapped measure.
        if (m_regularMetrics.horizontalAdvance(text) <= innerWidth(column))
            return 1;
        QTextLayout l(text, m_regular, &m_writer);
        return layout(l, column);
    }

    // Between words; a word longer than the cell breaks where it must.
    static QTextOption wrapOption()
    {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    void drawCell(int column, double height, const QString &text, int lines)
    {
        const QRectF r = cellRect(column, 1, height);
        if (lines <= 1) {
            m_painter.drawText(r, cellAlign(column) | Qt::AlignVCenter | Qt::TextSingleLine, text);
            return;
        }
        // Every line of a wrapped text, top-aligned inside the row it made tall enough.
        QTextLayout l(text, m_regular, &m_writer);
        layout(l, column);
        l.draw(&m_painter, r.topLeft() + QPointF(0, kReportPdfCellPad * kReportPdfUnit));
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    const ReportPdf::Input &m_input;
    QFont m_regular, m_bold, m_header;
    QFontMetricsF m_regularMetrics, m_boldMetrics, m_headerMetrics;
    ReportTotals m_sums;
    ReportTotalsRow m_totals;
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
    if (input.columns.isEmpty())
        return {{}, QStringLiteral("Nenhuma coluna visível.")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(72 * kReportPdfUnit));
    writer.setCreator(QStringLiteral("Ridodor"));
    writer.setTitle(QStringLiteral("Relatório de Pedidos"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    ReportPdfPainter pages(writer, painter, input);
    pages.header();
    pages.tableHeader();
    pages.rows(progress);
    pages.totals();
    painter.end();
    buffer.close();
    if (bytes.isEmpty())
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    return {bytes, {}};
}
