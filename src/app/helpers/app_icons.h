#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The few line icons of the kit, drawn in code so they take any colour of the current theme.
class AppIcons
{
public:
    enum Shape {
        check, close, lock, calendar, chevronDown, chevronLeft, chevronRight, search, info, alert, person,
        // Navigation frame
        menu, basket, plug, plugOff, team, clipboard, settings, pieChart, barChart, list, printer, support,
        logout, sun, moon, themeAuto, chevronUp, plus,
        // Disputes
        receipt, moneyOff, plusCircle, gift,
        // Order timing
        clock, alarm,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size = 20, qreal devicePixelRatio = 2.0);
    static QIcon icon(Shape shape, const QColor &color, int size = 20);
};
