#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The line icons of the kit, drawn in code or from the SVGs of assets/images/icons, in any colour
// of the current theme. Pixmaps are cached: cards ask for the same few again and again.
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
        // Marketplace sign-in
        eye, eyeOff, copy, paste, openInNew, help,
        // Order timing
        clock, alarm,
        // Order moves and the board (drawn as SVG in assets/images/icons, tinted here)
        checkCircle, cookingPot, shoppingBag, motorcycle, bolt, sync,
        // Connections
        trash,
        // Products without a picture
        restaurant,
        // The menu page: drag handle, pause and resume selling, rename
        dragHandle, pause, play, edit,
        // Store address and storefront link
        place, link,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size = 20, qreal devicePixelRatio = 2.0);
    static QIcon icon(Shape shape, const QColor &color, int size = 20);
};
