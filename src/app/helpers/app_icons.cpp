#include "app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Drawn on a 24-unit grid, scaled to the requested size.
void draw(QPainter &p, AppIcons::Shape shape, const QColor &color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (shape) {
    case AppIcons::check: {
        QPainterPath path;
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19, 7);
        p.drawPath(path);
        break;
    }
    case AppIcons::close:
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case AppIcons::lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2.5, 2.5);
        p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
        p.drawLine(QPointF(8, 10), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 10), QPointF(16, 10.5));
        break;
    case AppIcons::calendar:
        p.drawRoundedRect(QRectF(4, 5.5, 16, 15), 2.5, 2.5);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        break;
    case AppIcons::chevronDown: {
        QPainterPath path;
        path.moveTo(7, 10);
        path.lineTo(12, 15);
        path.lineTo(17, 10);
        p.drawPath(path);
        break;
    }
    case AppIcons::chevronLeft: {
        QPainterPath path;
        path.moveTo(14, 7);
        path.lineTo(9, 12);
        path.lineTo(14, 17);
        p.drawPath(path);
        break;
    }
    case AppIcons::chevronRight: {
        QPainterPath path;
        path.moveTo(10, 7);
        path.lineTo(15, 12);
        path.lineTo(10, 17);
        p.drawPath(path);
        break;
    }
    case AppIcons::search:
        p.drawEllipse(QRectF(5, 5, 11.5, 11.5));
        p.drawLine(QPointF(15, 15), QPointF(19.5, 19.5));
        break;
    case AppIcons::info:
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.drawPoint(QPointF(12, 7.8));
        break;
    case AppIcons::alert:
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.3));
        break;
    case AppIcons::person:
        p.drawEllipse(QRectF(8.5, 4, 7, 7));
        p.drawArc(QRectF(5, 13.5, 14, 12), 0, 180 * 16);
        break;
    }
}
} // namespace

QPixmap AppIcons::pixmap(Shape shape, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p, shape, color);
    return pm;
}

QIcon AppIcons::icon(Shape shape, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(shape, color, size, 1.0));
    icon.addPixmap(pixmap(shape, color, size, 2.0));
    return icon;
}
