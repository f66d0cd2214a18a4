#pragma once

#include "models/impressora.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>

// What building a paper document gives: the PDF bytes, or why there are none.
struct ReceiptPdfResult {
    QByteArray pdf;
    QString error; // set when the document could not be built
};

// The column engine the paper documents share: text, item tables, rules and dotted boxes laid
// out top to bottom for one printer's paper, then painted into a PDF.


// Space kept free right of the column.
constexpr double kReceiptRightGap = 5;
constexpr double kReceiptQtyColumn = 15;

enum class RuleKind { dashed, dotted };

struct ReceiptText {
    QRectF rect;
    QFont font;
    QString text;
    int flags = 0;
};

struct ReceiptRule {
    double x1 = 0, x2 = 0, y = 0;
    RuleKind kind = RuleKind::dashed;
};

struct ReceiptBox {
    QRectF rect;
};

struct ReceiptPage {
    QList<ReceiptText> texts;
    QList<ReceiptRule> rules;
    QList<ReceiptBox> boxes;
};

struct ReceiptCell {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
};

// Lays the column out top to bottom. Rolls grow as far as the content goes; sheets start a new
// page when the next block would not fit, so a long order loses nothing.
class ReceiptLayout
{
public:
    // Registers the paper fonts once (Poppins Medium for text, Bold for headings); call on the
    // interface thread. Empty when they are there, otherwise the error text.
    static QString loadFonts();
    static bool fontsLoaded();
    // Measures what `content` lays out, sizes a roll's page to it, and paints it.
    static ReceiptPdfResult render(const Impressora &printer, const QString &title,
                                   const std::function<void(ReceiptLayout &)> &content);

    ReceiptLayout(const Impressora &printer, QPaintDevice *device)
        : m_format(printer.pageFormat), m_device(device), m_unit(device->logicalDpiY() / 72.0),
          m_lineWidth(printer.lineWidth())
    {
        m_left = m_format.marginLeft;
        m_width = m_format.width - m_format.marginLeft - m_format.marginRight - kReceiptRightGap;
        m_y = m_format.marginTop;
        m_pages.append(ReceiptPage{});
    }

    QFont font(double size, bool bold) const;

    void space(double points) { m_y += points; }

    void text(const QString &text, const QFont &font, bool centred = false) { indentedText(text, font, 0, centred); }

    // Left-aligned text starting `indent` points into the column; wrapped lines keep the indent.
    void indentedText(const QString &text, const QFont &font, double indent, bool centred = false)
    {
        const double width = m_width - indent;
        const QStringList lines = wrap(text, font, width);
        const double height = lines.size() * lineHeight(font);
        fit(height);
        m_pages.last().texts.append({QRectF(m_left + indent, m_y, width, height), font, lines.join(QLatin1Char('\n')),
                                     int(centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop});
        m_y += height;
    }

    // The training mark between two dashed rules, so nobody cooks a practice order by habit.
    void trainingMark(double s);

    void dashedRule()
    {
        fit(10 + m_lineWidth);
        m_y += 5;
        m_pages.last().rules.append({m_left, m_left + m_width, m_y + m_lineWidth / 2, RuleKind::dashed});
        m_y += m_lineWidth + 5;
    }

    void dottedRule(double above, double below)
    {
        fit(above + below + m_lineWidth);
        m_y += above;
        m_pages.last().rules.append({m_left, m_left + m_width, m_y + m_lineWidth / 2, RuleKind::dotted});
        m_y += m_lineWidth + below;
    }

    // A row of the three-column item table: 15 points, flexible, as wide as `third` needs.
    void itemRow(const ReceiptCell &first, const ReceiptCell &second, const ReceiptCell &third, double thirdWidth)
    {
        row(m_left, m_width, {first, second, third}, {kReceiptQtyColumn, -1, thirdWidth});
    }

    // A dotted box holding label/amount rows.
    void box(const QList<QPair<ReceiptCell, ReceiptCell>> &rows)
    {
        const double pad = 5 + m_lineWidth;
        const double innerWidth = m_width - 2 * pad;
        double amountWidth = 0;
        for (const auto &r : rows)
            amountWidth = std::max(amountWidth, textWidth(r.second.text, r.second.font));
        double height = 0;
        for (const auto &r : rows)
            height += rowHeight({r.first, r.second}, {-1, r.second.text.isEmpty() ? 0 : amountWidth}, innerWidth);
        fit(10 + 2 * pad + height);
        m_y += 5;
        const double top = m_y;
        m_y += pad;
        for (const auto &r : rows)
            row(m_left + pad, innerWidth, {r.first, r.second}, {-1, r.second.text.isEmpty() ? 0 : amountWidth});
        m_y += pad;
        m_pages.last().boxes.append({QRectF(m_left + m_lineWidth / 2, top + m_lineWidth / 2, m_width - m_lineWidth,
                                            m_y - top - m_lineWidth)});
        m_y += 5;
    }

    double textWidth(const QString &text, const QFont &font) const
    {
        return QFontMetricsF(font, m_device).horizontalAdvance(text) / m_unit;
    }

    double lineHeight(const QFont &font) const { return QFontMetricsF(font, m_device).height() / m_unit; }

    double width() const { return m_width; }
    double bottom() const { return m_y + m_format.marginBottom; }
    const QList<ReceiptPage> &pages() const { return m_pages; }

private:
    void fit(double height)
    {
        if (m_format.isRoll())
            return;
        const double limit = m_format.height - m_format.marginBottom;
        if (m_y + height > limit && m_y > m_format.marginTop) {
            m_pages.append(ReceiptPage{});
            m_y = m_format.marginTop;
        }
    }

    QList<double> columnWidths(const QList<double> &fixed, double total) const
    {
        double used = 0;
        int flexible = -1;
        for (int i = 0; i < fixed.size(); ++i) {
            if (fixed[i] < 0)
                flexible = i;
            else
                used += fixed[i];
        }
        QList<double> widths = fixed;
        if (flexible >= 0)
            widths[flexible] = std::max(10.0, total - used - 4 * (fixed.size() - 1));
        return widths;
    }

    double rowHeight(const QList<ReceiptCell> &cells, const QList<double> &fixed, double total) const
    {
        const QList<double> widths = columnWidths(fixed, total);
        double height = 0;
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].text.isEmpty())
                continue;
            height = std::max(height, wrap(cells[i].text, cells[i].font, widths[i]).size() * lineHeight(cells[i].font));
        }
        return height;
    }

    void row(double left, double total, const QList<ReceiptCell> &cells, const QList<double> &fixed)
    {
        const QList<double> widths = columnWidths(fixed, total);
        const double height = rowHeight(cells, fixed, total);
        fit(height);
        double x = left;
        for (int i = 0; i < cells.size(); ++i) {
            if (!cells[i].text.isEmpty()) {
                const QStringList lines = wrap(cells[i].text, cells[i].font, widths[i]);
                m_pages.last().texts.append({QRectF(x, m_y, widths[i], height), cells[i].font,
                                             lines.join(QLatin1Char('\n')), int(cells[i].align) | Qt::AlignTop});
            }
            x += widths[i] + 4;
        }
        m_y += height;
    }

    // Word wrap; a word longer than the line breaks where it must.
    QStringList wrap(const QString &text, const QFont &font, double width) const
    {
        QStringList lines;
        QTextLayout layout(text, font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * m_unit);
            {
                QString piece = text.mid(line.textStart(), line.textLength());
                while (piece.endsWith(QLatin1Char(' ')))
                    piece.chop(1);
                lines << piece;
            }
        }
        layout.endLayout();
        if (lines.isEmpty())
            lines << QString();
        return lines;
    }

    PageFormat m_format;
    QPaintDevice *m_device;
    // Device units per point: the writer works finer than points so 11.7-point text stays 11.7.
    double m_unit;
    double m_lineWidth;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
    QList<ReceiptPage> m_pages;
};
