/*
 * Turns a shape, a colour and a size into a pixmap or a QIcon. pixmap() first asks QPixmapCache,
 * then paints on a transparent pixmap in one of two ways: appIconSvg() names an SVG resource that
 * is rendered and tinted, or, when it returns an empty string, draw() strokes the shape with
 * QPainter. icon() combines two such pixmaps for normal and high-density screens. A shape needs an
 * entry in one of the two switches; with neither it comes out fully transparent.
 */
#include "app_icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace {
// Drawn on a 24-unit grid, scaled to the requested size.
void draw(QPainter &p, AppIcons::Shape shape, const QColor &color)
{
    // Two units wide, so at size 18 the stroke is 2 * 18 / 24 = 1.5 pixels. The round cap also
    // makes drawPoint() leave a round dot of that width, which several icons below rely on.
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
        // drawArc() counts in sixteenths of a degree, counterclockwise from three o'clock: 0 and
        // 180 * 16 give the upper half. The shackle ends at y = 10, and the two short lines carry
        // it down to the body at 10.5.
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
        // The circle has its centre at 10.75 and a radius of 5.75, so its lower right rim lies
        // near 14.8; the handle starts at 15 and touches it.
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
        // The upper half of an ellipse centred at y = 19.5, so the shoulders stay open at the
        // bottom.
        p.drawArc(QRectF(5, 13.5, 14, 12), 0, 180 * 16);
        break;
    case AppIcons::menu:
        for (qreal y : {7.0, 12.0, 17.0})
            p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case AppIcons::basket: {
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        // The right side mirrors the left around x = 12: 5 and 19, 6.6 and 17.4. The quadTo()
        // calls round the bottom corners.
        QPainterPath body;
        body.moveTo(5, 10);
        body.lineTo(6.6, 18.6);
        body.quadTo(6.8, 20, 8.2, 20);
        body.lineTo(15.8, 20);
        body.quadTo(17.2, 20, 17.4, 18.6);
        body.lineTo(19, 10);
        p.drawPath(body);
        p.drawLine(QPointF(7.5, 10), QPointF(10.5, 4.5));
        p.drawLine(QPointF(16.5, 10), QPointF(13.5, 4.5));
        p.drawLine(QPointF(10, 13.5), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 13.5), QPointF(14, 16.5));
        break;
    }
    case AppIcons::plug:
    case AppIcons::plugOff: {
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 7.5));
        p.drawLine(QPointF(14.5, 3.5), QPointF(14.5, 7.5));
        QPainterPath body;
        body.moveTo(6.5, 7.5);
        body.lineTo(17.5, 7.5);
        body.lineTo(17.5, 11);
        body.cubicTo(17.5, 14.5, 15, 16.5, 12, 16.5);
        body.cubicTo(9, 16.5, 6.5, 14.5, 6.5, 11);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(12, 16.5), QPointF(12, 20.5));
        if (shape == AppIcons::plugOff)
            p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    }
    case AppIcons::team:
        p.drawEllipse(QRectF(5.5, 4.5, 7, 7));
        p.drawArc(QRectF(2.5, 14, 13, 12), 0, 180 * 16);
        // From -90 degrees over 180: the right half of a head, so the second person seems to stand
        // behind the first. The quarter arc after it is the matching shoulder.
        p.drawArc(QRectF(13.5, 5, 6, 6), -90 * 16, 180 * 16);
        p.drawArc(QRectF(15, 14.5, 7, 11), 0, 90 * 16);
        break;
    case AppIcons::clipboard:
        p.drawRoundedRect(QRectF(5, 4.5, 14, 16.5), 2.5, 2.5);
        // The brush is on for the clip alone, which comes out solid while the board stays an
        // outline.
        p.setBrush(p.pen().color());
        p.drawRoundedRect(QRectF(9, 3, 6, 3.2), 1.2, 1.2);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
        p.drawLine(QPointF(8.5, 15), QPointF(13.5, 15));
        break;
    case AppIcons::settings: {
        // Eight teeth: each a short flat top on a ring.
        QPainterPath gear;
        const QPointF c(12, 12);
        const auto at = [&c](qreal radius, qreal degrees) {
            const qreal r = qDegreesToRadians(degrees);
            return QPointF(c.x() + radius * std::cos(r), c.y() + radius * std::sin(r));
        };
        // One tooth every 45 degrees: it rises from radius 7 at a - 16 to 9.5 at a - 9 and is back
        // on the ring at a + 16. Tooth 0 ends at 16 degrees and tooth 1 starts at 29, so a
        // straight 13-degree valley joins them.
        for (int k = 0; k < 8; ++k) {
            const qreal a = k * 45.0;
            const QPointF first = at(7, a - 16);
            // The path has to start on the ring: a lineTo() first would draw a stray line from the
            // origin.
            if (k == 0)
                gear.moveTo(first);
            else
                gear.lineTo(first);
            gear.lineTo(at(9.5, a - 9));
            gear.lineTo(at(9.5, a + 9));
            gear.lineTo(at(7, a + 16));
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.drawEllipse(c, 3, 3);
        break;
    }
    case AppIcons::pieChart: {
        // arcTo() draws a line from the current point, here the circle's centre, to the start of
        // the arc, and closing adds the other straight edge. The large part sweeps 270 degrees
        // from the top through the left to the right; the slice is the remaining quarter, moved
        // 2.5 units right and up.
        QPainterPath big;
        big.moveTo(11, 13);
        big.arcTo(QRectF(2.5, 4.5, 17, 17), 90, 270);
        big.closeSubpath();
        p.drawPath(big);
        QPainterPath slice;
        slice.moveTo(13.5, 10.5);
        slice.arcTo(QRectF(5, 2, 17, 17), 0, 90);
        slice.closeSubpath();
        p.drawPath(slice);
        break;
    }
    case AppIcons::barChart:
        p.drawLine(QPointF(6, 20), QPointF(6, 13));
        p.drawLine(QPointF(12, 20), QPointF(12, 5));
        p.drawLine(QPointF(18, 20), QPointF(18, 10));
        break;
    case AppIcons::list:
        for (qreal y : {7.0, 12.0, 17.0}) {
            p.drawLine(QPointF(9, y), QPointF(20, y));
            p.drawPoint(QPointF(4.5, y));
        }
        break;
    case AppIcons::printer:
        p.drawPolyline(QPolygonF({QPointF(7, 8.5), QPointF(7, 3.5), QPointF(17, 3.5), QPointF(17, 8.5)}));
        // The housing is left open at the bottom between x = 7 and 17, where the sheet drawn next
        // comes out.
        p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(3.5, 17), QPointF(3.5, 8.5), QPointF(20.5, 8.5),
                                  QPointF(20.5, 17), QPointF(17, 17)}));
        p.drawRect(QRectF(7, 13.5, 10, 7));
        p.drawPoint(QPointF(17, 11.5));
        break;
    case AppIcons::support: {
        p.drawArc(QRectF(4.5, 4, 15, 15), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 11.5), QPointF(4.5, 13));
        p.drawLine(QPointF(19.5, 11.5), QPointF(19.5, 13));
        p.drawRoundedRect(QRectF(3.5, 12, 4, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(16.5, 12, 4, 6), 1.5, 1.5);
        QPainterPath mic;
        mic.moveTo(18.5, 18);
        mic.quadTo(18.5, 20.5, 14.5, 20.5);
        p.drawPath(mic);
        break;
    }
    case AppIcons::logout:
        p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(6, 4), QPointF(4.5, 5.5), QPointF(4.5, 18.5),
                                  QPointF(6, 20), QPointF(10, 20)}));
        p.drawLine(QPointF(10, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(16, 8), QPointF(20, 12), QPointF(16, 16)}));
        break;
    case AppIcons::sun:
        p.drawEllipse(QPointF(12, 12), 4, 4);
        // Eight rays, 45 degrees apart, run from radius 7.2 to 9.3, clear of the disc's radius of
        // 4.
        for (int k = 0; k < 8; ++k) {
            const qreal r = qDegreesToRadians(k * 45.0);
            p.drawLine(QPointF(12 + 7.2 * std::cos(r), 12 + 7.2 * std::sin(r)),
                       QPointF(12 + 9.3 * std::cos(r), 12 + 9.3 * std::sin(r)));
        }
        break;
    case AppIcons::moon: {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12.5), 8, 8);
        QPainterPath bite;
        bite.addEllipse(QPointF(17.5, 7), 6.5, 6.5);
        // Subtracting the paths gives one crescent outline; stroking the two circles would show
        // their hidden edges as well.
        p.drawPath(disc.subtracted(bite));
        break;
    }
    case AppIcons::themeAuto: {
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath half;
        half.moveTo(12, 3.5);
        // From the top 180 degrees counterclockwise: the left half, filled in the stroke's colour.
        half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, 180);
        half.closeSubpath();
        p.fillPath(half, p.pen().color());
        break;
    }
    case AppIcons::chevronUp: {
        QPainterPath path;
        path.moveTo(7, 14);
        path.lineTo(12, 9);
        path.lineTo(17, 14);
        p.drawPath(path);
        break;
    }
    case AppIcons::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AppIcons::receipt: {
        // A slip with a torn lower edge and three lines of text.
        QPainterPath path;
        path.moveTo(6, 3.5);
        path.lineTo(18, 3.5);
        // The lower edge alternates between 20.5 and 19 every 2 units; closing the path then draws
        // the left side.
        path.lineTo(18, 20.5);
        path.lineTo(16, 19);
        path.lineTo(14, 20.5);
        path.lineTo(12, 19);
        path.lineTo(10, 20.5);
        path.lineTo(8, 19);
        path.lineTo(6, 20.5);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
        p.drawLine(QPointF(9, 15), QPointF(13, 15));
        break;
    }
    case AppIcons::moneyOff: {
        // A dollar sign struck through.
        QPainterPath s;
        s.moveTo(16, 8);
        s.cubicTo(15, 5.5, 8, 5.5, 8, 9);
        s.cubicTo(8, 12.5, 16, 11.5, 16, 15);
        s.cubicTo(16, 18.5, 9, 18.5, 8, 16);
        p.drawPath(s);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 6));
        p.drawLine(QPointF(12, 18), QPointF(12, 20.5));
        p.drawLine(QPointF(4.5, 4.5), QPointF(19.5, 19.5));
        break;
    }
    case AppIcons::plusCircle:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case AppIcons::gift:
        p.drawRect(QRectF(4, 8.5, 16, 4));
        p.drawRect(QRectF(5.5, 12.5, 13, 8));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 20.5));
        // Each loop of the bow leaves out the lower quarter next to the ribbon: 270 degrees from
        // the right for one, and its mirror image from the bottom for the other.
        p.drawArc(QRectF(7.5, 4, 4.5, 4.5), 0, 270 * 16);
        p.drawArc(QRectF(12, 4, 4.5, 4.5), -90 * 16, 270 * 16);
        break;
    case AppIcons::eye:
    case AppIcons::eyeOff: {
        // A lighter stroke: the eye sits inside a text field, next to the typed text.
        p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath eye;
        // Four curves from corner to corner, (2, 12) to (22, 12) and back, mirrored in both axes.
        eye.moveTo(2, 12);
        eye.cubicTo(5, 6, 9, 4.5, 12, 4.5);
        eye.cubicTo(15, 4.5, 19, 6, 22, 12);
        eye.cubicTo(19, 18, 15, 19.5, 12, 19.5);
        eye.cubicTo(9, 19.5, 5, 18, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
        if (shape == AppIcons::eyeOff)
            p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
        break;
    }
    case AppIcons::copy:
        p.drawRoundedRect(QRectF(8.5, 8.5, 11.5, 12.5), 2, 2);
        // The sheet behind is an open line that stops short of the front one: nothing is filled,
        // so a full outline would show through.
        p.drawPolyline(QPolygonF({QPointF(15.5, 5.5), QPointF(15.5, 4.5), QPointF(14, 3), QPointF(5.5, 3),
                                  QPointF(4, 4.5), QPointF(4, 15), QPointF(5.5, 16.5), QPointF(6, 16.5)}));
        break;
    case AppIcons::paste:
        // A clipboard with a sheet on it.
        p.drawPolyline(QPolygonF({QPointF(9, 4.5), QPointF(6, 4.5), QPointF(4.5, 6), QPointF(4.5, 19.5),
                                  QPointF(6, 21), QPointF(10, 21)}));
        p.drawPolyline(QPolygonF({QPointF(15, 4.5), QPointF(18, 4.5), QPointF(19.5, 6), QPointF(19.5, 9)}));
        p.drawRoundedRect(QRectF(9, 2.5, 6, 4), 1.2, 1.2);
        p.drawRoundedRect(QRectF(12, 11.5, 8.5, 10), 1.5, 1.5);
        break;
    case AppIcons::openInNew:
        p.drawPolyline(QPolygonF({QPointF(11, 4.5), QPointF(6, 4.5), QPointF(4.5, 6), QPointF(4.5, 18),
                                  QPointF(6, 19.5), QPointF(18, 19.5), QPointF(19.5, 18), QPointF(19.5, 13)}));
        p.drawLine(QPointF(11, 13), QPointF(19.5, 4.5));
        p.drawPolyline(QPolygonF({QPointF(14, 4.5), QPointF(19.5, 4.5), QPointF(19.5, 10)}));
        break;
    case AppIcons::help: {
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath hook;
        hook.moveTo(9.5, 9.8);
        hook.cubicTo(9.5, 6.8, 14.5, 6.8, 14.5, 9.8);
        hook.cubicTo(14.5, 11.8, 12, 11.8, 12, 13.8);
        p.drawPath(hook);
        p.drawPoint(QPointF(12, 16.8));
        break;
    }
    case AppIcons::clock:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
        break;
    case AppIcons::alarm: {
        // A bell with a clapper and two ringing strokes.
        QPainterPath bell;
        bell.moveTo(6.5, 16.5);
        bell.lineTo(6.5, 11);
        bell.cubicTo(6.5, 7.5, 9, 5, 12, 5);
        bell.cubicTo(15, 5, 17.5, 7.5, 17.5, 11);
        bell.lineTo(17.5, 16.5);
        p.drawPath(bell);
        p.drawLine(QPointF(5, 16.5), QPointF(19, 16.5));
        p.drawLine(QPointF(10.5, 19.5), QPointF(13.5, 19.5));
        p.drawLine(QPointF(12, 3), QPointF(12, 5));
        // Two mirrored arcs of 70 degrees: 110 to 180 on the left, 0 to 70 on the right.
        p.drawArc(QRectF(2, 4, 6, 8), 110 * 16, 70 * 16);
        p.drawArc(QRectF(16, 4, 6, 8), 0, 70 * 16);
        break;
    }
    case AppIcons::trash:
        p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 14), 2, 2);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case AppIcons::dragHandle:
        // Two columns of three dots: a grip, not a menu.
        p.setPen(Qt::NoPen);
        // The dots are filled and not stroked; with the pen on, each would grow from radius 1.7 to
        // 2.7.
        p.setBrush(color);
        for (double x : {9.0, 15.0})
            for (double y : {6.0, 12.0, 18.0})
                p.drawEllipse(QPointF(x, y), 1.7, 1.7);
        break;
    case AppIcons::pause:
        p.drawLine(QPointF(9, 6), QPointF(9, 18));
        p.drawLine(QPointF(15, 6), QPointF(15, 18));
        break;
    case AppIcons::play: {
        QPainterPath path;
        path.moveTo(8, 5.5);
        path.lineTo(18.5, 12);
        path.lineTo(8, 18.5);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case AppIcons::edit: {
        QPainterPath path;
        path.moveTo(4.5, 19.5);
        path.lineTo(5.5, 15);
        path.lineTo(15.5, 5);
        path.lineTo(19, 8.5);
        path.lineTo(9, 18.5);
        path.closeSubpath();
        p.drawPath(path);
        // Both ends lie on the long edges of the outline, so the line crosses the shaft squarely.
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case AppIcons::place: {
        // A map pin: a drop pointing down with a hole.
        QPainterPath pin;
        pin.moveTo(12, 21);
        // The first control point equals the start, and the last one of the final curve equals its
        // end, which makes both sides meet in a point at (12, 21).
        pin.cubicTo(12, 21, 5, 14.5, 5, 9.5);
        pin.cubicTo(5, 5.5, 8.2, 2.8, 12, 2.8);
        pin.cubicTo(15.8, 2.8, 19, 5.5, 19, 9.5);
        pin.cubicTo(19, 14.5, 12, 21, 12, 21);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
        break;
    }
    case AppIcons::link:
        // Two chain links, slanted.
        p.save();
        // With the origin in the middle, the links lie along the x axis and overlap by one unit,
        // from -0.5 to 0.5, before the turn lifts the right end. restore() then undoes both
        // transforms.
        p.translate(12, 12);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-9.5, -3.5, 10, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(-0.5, -3.5, 10, 7), 3.5, 3.5);
        p.restore();
        break;
    default:
        break;
    }
}

// The SVG drawn for a shape, or empty when the shape is drawn in code.
QString appIconSvg(AppIcons::Shape shape)
{
    // The empty default sends pixmap() to draw(). A shape listed here uses its SVG even if draw()
    // has a case for it.
    switch (shape) {
    case AppIcons::checkCircle: return QStringLiteral(":/assets/images/icons/status-check-circle.svg");
    case AppIcons::cookingPot: return QStringLiteral(":/assets/images/icons/status-cooking-pot.svg");
    case AppIcons::shoppingBag: return QStringLiteral(":/assets/images/icons/status-shopping-bag.svg");
    case AppIcons::motorcycle: return QStringLiteral(":/assets/images/icons/status-motorcycle.svg");
    case AppIcons::bolt: return QStringLiteral(":/assets/images/icons/express-bolt.svg");
    case AppIcons::sync: return QStringLiteral(":/assets/images/icons/status-sync.svg");
    case AppIcons::restaurant: return QStringLiteral(":/assets/images/icons/restaurant.svg");
    default: return {};
    }
}
} // namespace

// The size is in logical pixels: 18 at a ratio of 2 gives 36 by 36 real ones, while the painter
// still works in 18. The caller gets the pixmap whether or not the cache kept it.
QPixmap AppIcons::pixmap(Shape shape, const QColor &color, int size, qreal devicePixelRatio)
{
    // Holds each input that changes the picture, alpha included through rgba(); a new parameter
    // must be added here, or the cache would hand out an icon drawn for other values.
    const QString key = QStringLiteral("appicon:%1:%2:%3:%4").arg(int(shape)).arg(color.rgba()).arg(size).arg(devicePixelRatio);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A fresh pixmap has undefined contents, and SourceIn below relies on the uncovered parts
    // having alpha 0.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QString svg = appIconSvg(shape);
    if (svg.isEmpty()) {
        // Maps the 24-unit grid to the requested size: at 18 each unit is 0.75 logical pixels.
        p.scale(size / 24.0, size / 24.0);
        draw(p, shape, color);
    } else {
        // Drawn in black; the colour goes over whatever the drawing covers.
        QSvgRenderer renderer(svg);
        renderer.render(&p, QRectF(0, 0, size, size));
        // SourceIn keeps the alpha already painted and replaces the colour, so the fill tints the
        // drawing, soft edges included, and leaves the rest transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, size, size), color);
    }
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

// Adds the same picture at two densities and lets QIcon pick the better match for the screen: size
// 18 holds versions of 18 and 36 real pixels.
QIcon AppIcons::icon(Shape shape, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(shape, color, size, 1.0));
    icon.addPixmap(pixmap(shape, color, size, 2.0));
    return icon;
}
