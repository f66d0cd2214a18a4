/*
 * Decodes a PNG resource into an image or pixmap; a failed read gives a null one.
 */
#include "resource_picture.h"

#include <QImageReader>

QImage ResourcePicture::image(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap ResourcePicture::pixmap(const QString &path) { return QPixmap::fromImage(image(path)); }
