/*
 * Strokes a rounded outline with a shared pen and leaves the painter's state as it was.
 */
#include "focus_ring.h"

#include "app_colors.h"

#include <QPainter>

QPen FocusRing::pen() { return QPen(AppColors::withAlpha(AppColors::secondary(), 0.9), 2.0); }

void FocusRing::paint(QPainter &painter, const QRectF &box, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    painter.setBrush(Qt::NoBrush);
    // A 2-unit pen reaches 1 unit either side of its path, hence the inset.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), std::max<qreal>(0, radius - 1), std::max<qreal>(0, radius - 1));
    painter.restore();
}
