/*
 * Builds the kit's text styles and puts them to use as style sheet declarations or as a widget's
 * font and palette. Each named style goes through make, which reads the text colour at the moment
 * of the call, so a style kept across a theme change still holds the old colour. The with...
 * methods return changed copies and leave the source style alone.
 */
#include "app_styles.h"

#include "app_colors.h"

#include <QPalette>
#include <QWidget>

TextStyle TextStyle::withColor(const QColor &c) const
{
    TextStyle copy = *this;
    copy.color = c;
    return copy;
}

TextStyle TextStyle::withPixelSize(int px) const
{
    TextStyle copy = *this;
    copy.font.setPixelSize(px);
    return copy;
}

QString TextStyle::css() const
{
    // Needs a font sized in pixels, as AppStyles::font gives: pixelSize() is -1 for a font sized
    // in points. lineHeight is not part of the result.
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; color: %4;")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(static_cast<int>(font.weight()))
        .arg(AppColors::css(color));
}

void TextStyle::applyTo(QWidget *widget) const
{
    widget->setFont(font);
    QPalette palette = widget->palette();
    // Labels draw with WindowText, input fields with Text and buttons with ButtonText, so all
    // three are set; the other roles keep the widget's own colours.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QFont AppStyles::font(int pixelSize, QFont::Weight weight)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

namespace {
TextStyle make(int px, QFont::Weight weight, double lineHeight = 0)
{
    return TextStyle{AppStyles::font(px, weight), AppColors::input(), lineHeight};
}
} // namespace

TextStyle AppStyles::bignum() { return make(40, QFont::Medium); }
TextStyle AppStyles::title() { return make(24, QFont::DemiBold); }
TextStyle AppStyles::header() { return make(20, QFont::DemiBold); }
TextStyle AppStyles::subtitle() { return make(16, QFont::Medium, 1.5); }
TextStyle AppStyles::subHeader() { return make(16, QFont::Normal); }
TextStyle AppStyles::button() { return make(16, QFont::DemiBold); }
TextStyle AppStyles::price() { return make(16, QFont::DemiBold); }
TextStyle AppStyles::inputHint() { return make(16, QFont::Normal).withColor(AppColors::withAlpha(AppColors::input(), 0.4)); }
TextStyle AppStyles::caption() { return make(14, QFont::Normal); }
TextStyle AppStyles::itemLabel() { return make(12, QFont::DemiBold); }
