/*
 * Draws a square PNG of a plate of food with the label's first letter on it. The colours come from
 * a hash of the label, so the same label gets the same colours on each run.
 */
#include "menu_picture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

QByteArray MenuPicture::png(const QString &label, int size)
{
    const QByteArray hash = QCryptographicHash::hash(label.toUtf8(), QCryptographicHash::Sha1);
    // Colours of food: tomato, paprika, crust, cheese, herbs, chocolate, berries.
    static const int hues[] = {4, 14, 26, 40, 48, 95, 130, 20, 340};
    // The cast matters because char may be signed and a negative index would leave the table. A
    // byte of 200 gives 200 % 9 = 2, so hue 26.
    const int hue = hues[static_cast<quint8>(hash[0]) % std::size(hues)];
    // The table takes a hue 180 to 239 degrees away from the food, so the two contrast.
    const QColor table = QColor::fromHsl((hue + 180 + static_cast<quint8>(hash[1]) % 60) % 360, 60, 228);
    const QColor food = QColor::fromHsl(hue, 160 + static_cast<quint8>(hash[2]) % 60, 105 + static_cast<quint8>(hash[3]) % 30);

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(table);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(size * 0.1, size * 0.1, size * 0.8, size * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30)); // shadow
    p.drawEllipse(plate.translated(size * 0.02, size * 0.03));
    p.setBrush(QColor(250, 250, 247));
    p.drawEllipse(plate);
    p.setPen(QPen(QColor(225, 222, 215), size * 0.012));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(plate.adjusted(size * 0.07, size * 0.07, -size * 0.07, -size * 0.07));
    QRadialGradient dish(plate.center(), size * 0.26);
    dish.setColorAt(0, food.lighter(125));
    dish.setColorAt(1, food);
    p.setPen(Qt::NoPen);
    p.setBrush(dish);
    p.drawEllipse(plate.center(), size * 0.24, size * 0.24);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Integer division: a size below 4 would give 0, which Qt does not accept as a pixel size.
    font.setPixelSize(size / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    // An empty or blank label shows "?".
    const QString initial = label.trimmed().left(1).toUpper();
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initial.isEmpty() ? QStringLiteral("?") : initial);
    // Painting has to end before the image is saved.
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
