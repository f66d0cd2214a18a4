#pragma once

#include <QFont>
#include <QString>

namespace ElidedText {

// Number of lines `text` takes when wrapped at `width`.
int lineCount(const QString &text, const QFont &font, int width);
// `text` wrapped at `width`, cut after `maxLines` lines with an ellipsis.
QString elide(const QString &text, const QFont &font, int width, int maxLines);

struct Fit {
    QFont font;
    QString text;
};
// Shrinks the font a pixel at a time (down to `minPixelSize`) until the text fits in
// `maxLines`, and cuts it there if it still does not.
Fit fit(const QString &text, QFont font, int width, int maxLines, int minPixelSize);

} // namespace ElidedText
