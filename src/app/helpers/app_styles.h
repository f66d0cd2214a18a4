#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// A text style: font plus colour (plus line height where it matters).
struct TextStyle {
    QFont font;
    QColor color;
    double lineHeight = 0; // 0: the font's own

    TextStyle withColor(const QColor &c) const;
    TextStyle withPixelSize(int px) const;
    // font and color declarations for a style sheet rule.
    QString css() const;
    // Font and text colour on a widget (a label, a button...).
    void applyTo(QWidget *widget) const;
};

// The text styles of the kit, all in the text colour of the current brightness.
class AppStyles
{
public:
    static QString fontFamily() { return QStringLiteral("Inter"); }
    static QFont font(int pixelSize, QFont::Weight weight);

    static TextStyle bignum();
    static TextStyle title();
    static TextStyle header();
    static TextStyle subtitle();
    static TextStyle subHeader();
    static TextStyle button();
    static TextStyle price();
    static TextStyle inputHint();
    static TextStyle caption();
    static TextStyle itemLabel();
};
