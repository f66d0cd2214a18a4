/*
 * Chooses colours from light and dark pairs by one global flag, and offers helpers to mix and
 * print them. The flag is read at each call and the result is a plain value, so a colour obtained
 * before setDark keeps its old brightness and must be fetched again.
 */
#include "app_colors.h"

namespace {
bool g_dark = false;

// fromRgb ignores the alpha byte, so the six-digit values below give opaque colours.
QColor pick(QRgb light, QRgb dark) { return QColor::fromRgb(g_dark ? dark : light); }
} // namespace

bool AppColors::isDark() { return g_dark; }
void AppColors::setDark(bool dark) { g_dark = dark; }

QColor AppColors::primary() { return pick(0xC4441F, 0xFF8A5C); }
QColor AppColors::secondary() { return pick(0xE07A55, 0xE9A183); }
QColor AppColors::onPrimary() { return pick(0xFFFFFF, 0x2B1408); }
QColor AppColors::background() { return pick(0xF4F5F7, 0x141516); }
QColor AppColors::surface() { return pick(0xFFFFFF, 0x1E2021); }
QColor AppColors::surfaceVariant() { return pick(0xEDEFF2, 0x272A2B); }
QColor AppColors::input() { return pick(0x2E2C2D, 0xE8E6E6); }
QColor AppColors::textMuted() { return pick(0x6B6869, 0x9A9899); }
QColor AppColors::border() { return pick(0xD0D3D7, 0x3A3D3F); }
QColor AppColors::outline() { return pick(0x8F9499, 0x6E7376); }
QColor AppColors::disabledGrey() { return pick(0xDCDEE1, 0x333638); }
QColor AppColors::success() { return pick(0x1B873F, 0x4ADE80); }
QColor AppColors::warning() { return pick(0xA05F00, 0xFFB74D); }
QColor AppColors::danger() { return pick(0xC62828, 0xFF6B6B); }
QColor AppColors::info() { return pick(0x0277BD, 0x64B5F6); }

QColor AppColors::blend(const QColor &base, const QColor &color, double alpha)
{
    // Each channel is a weighted mean: base 255 and colour 0 at alpha 0.2 give 204. Alpha outside
    // 0..1 could push a channel out of range, which QColor treats as invalid.
    const auto mix = [alpha](int a, int b) { return qRound(a * (1.0 - alpha) + b * alpha); };
    return QColor(mix(base.red(), color.red()), mix(base.green(), color.green()), mix(base.blue(), color.blue()));
}

QColor AppColors::withAlpha(QColor color, double alpha)
{
    // Replaces any alpha the colour had rather than multiplying it.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QString AppColors::css(const QColor &color)
{
    // The short form has no place for alpha, so it serves opaque colours only. Otherwise alpha is
    // written on Qt's 0..255 scale: 0.2 becomes 51, not 0.2 as in web CSS.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
