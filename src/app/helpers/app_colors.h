#pragma once

#include <QColor>

// The colour set. One global brightness picks the light or the dark value of every colour; the
// theme builder sets it before anything is built.
class AppColors
{
public:
    static bool isDark();
    static void setDark(bool dark);

    static QColor primary();
    static QColor secondary();
    static QColor onPrimary();
    static QColor background();
    static QColor surface();
    static QColor surfaceVariant();
    static QColor input();
    static QColor textMuted();
    static QColor border();
    static QColor outline();
    static QColor disabledGrey();
    static QColor success();
    static QColor warning();
    static QColor danger();
    static QColor info();

    // Fixed colours that do not follow the brightness.
    static QColor amber() { return QColor(0xB2, 0x6A, 0x00); }
    static QColor toastSuccess() { return QColor(0x32, 0xBC, 0x32); }
    static QColor toastError() { return QColor(0xFF, 0x3A, 0x30); }
    static QColor toastInfo() { return QColor(0x2F, 0x6F, 0xDE); }
    static QColor darkText() { return QColor(0x2E, 0x2C, 0x2D); }

    // `color` over `base` at `alpha` (0..1), opaque: for tints that must not show what is behind.
    static QColor blend(const QColor &base, const QColor &color, double alpha);
    static QColor withAlpha(QColor color, double alpha);
    // #RRGGBB or rgba(...) for style sheets.
    static QString css(const QColor &color);
};
