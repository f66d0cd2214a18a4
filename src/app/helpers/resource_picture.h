#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The program's own pictures (PNG files among its resources), read by Qt itself. Said outright,
// the reader does not open every image plugin installed (TIFF, WebP, MNG... and the libraries
// behind them) to ask whether it knows the file: the start pays for none of them.
class ResourcePicture
{
public:
    static QImage image(const QString &path);
    static QPixmap pixmap(const QString &path);
};
