#pragma once

#include <QPen>
#include <QRectF>

class QPainter;

// The keyboard-focus outline of the kit's painted controls: the same colour and weight as the
// focused outline of the fields, so focus looks alike everywhere.
class FocusRing
{
public:
    static QPen pen();
    // Draws the ring just inside `box` with corners of `radius`.
    static void paint(QPainter &painter, const QRectF &box, qreal radius);
};
