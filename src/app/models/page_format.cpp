/*
 * Maps the three supported paper formats to their stored names and back, ignoring case on reading.
 */
#include "page_format.h"

QString pageFormatToString(const PageFormat &format)
{
    if (format == PageFormat::a4())
        return QStringLiteral("a4");
    if (format == PageFormat::roll57())
        return QStringLiteral("57mm");
    return QStringLiteral("80mm");
}

PageFormat pageFormatFromString(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("a4"))
        return PageFormat::a4();
    if (lower == QLatin1String("57mm"))
        return PageFormat::roll57();
    // Unknown or empty text falls back to the 80 mm roll, so "letter" would be saved again as
    // "80mm".
    return PageFormat::roll80();
}
