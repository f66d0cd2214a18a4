/*
 * Turns an id into a single percent-encoded path segment, refusing ids that encoding cannot make
 * harmless.
 */
#include "marketplace_path.h"

#include "core/errors.h"

#include <QUrl>

QString MarketplacePath::segment(const QString &id, const QString &fallback)
{
    // Encoding leaves dots alone, so "." and ".." would still act as path steps; a slash needs no
    // test, as "a/b" becomes "a%2Fb".
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw defaultException(fallback);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
