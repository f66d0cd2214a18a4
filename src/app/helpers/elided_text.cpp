/*
 * Counts wrapped lines with an off-screen QTextLayout and uses the count to cut text or shrink its
 * font. layOut measures for both lineCount and elide; fit calls lineCount at smaller and smaller
 * sizes, then elide at the size it settled on.
 */
#include "elided_text.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace ElidedText {

namespace {
struct Laid {
    int lines = 0;
    int endOfLast = 0; // text position where line maxLines ends
};

Laid layOut(const QString &text, const QFont &font, int width, int maxLines)
{
    Laid laid;
    // Explicit line breaks count as lines, as in a wrapped label.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++laid.lines;
        if (laid.lines == maxLines)
            laid.endOfLast = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return laid;
}
} // namespace

int lineCount(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return 0;
    // A maxLines of 0 never equals the line counter, which starts at 1, so only the count is used.
    return layOut(text, font, std::max(1, width), 0).lines;
}

QString elide(const QString &text, const QFont &font, int width, int maxLines)
{
    width = std::max(1, width);
    const Laid laid = layOut(text, font, width, maxLines);
    if (laid.lines <= maxLines)
        return text;
    // Keep the lines before the last one whole; the last one ends in an ellipsis.
    const Laid before = layOut(text, font, width, maxLines - 1);
    const int start = maxLines > 1 ? before.endOfLast : 0;
    const QString rest = text.mid(start).simplified();
    return text.left(start) + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

Fit fit(const QString &text, QFont font, int width, int maxLines, int minPixelSize)
{
    // pixelSize() is -1 for a font sized in points, so such a font is not shrunk.
    while (font.pixelSize() > minPixelSize && lineCount(text, font, width) > maxLines)
        font.setPixelSize(font.pixelSize() - 1);
    return {font, elide(text, font, width, maxLines)};
}

} // namespace ElidedText
