/*
 * Turns a brightness into the look of the whole application: a palette, a default font and one
 * style sheet, all filled from AppColors. AppColors holds a single global brightness, so it has to
 * be set before a colour is read. apply() leaves the new brightness in place, while styleSheet()
 * sets it only for its own run and then puts the earlier one back. Font files are registered
 * separately by loadFonts(); apply() only refers to the family by name.
 */
#include "app_theme.h"

#include "app_colors.h"
#include "app_radius.h"
#include "app_styles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {
// Qt resource paths, tried in this order by loadFonts(). A new entry also needs its file in the
// application's resources, because one path that fails to load makes loadFonts() return false.
const char *const kFonts[] = {
    ":/fonts/Inter-Regular.ttf",   ":/fonts/Inter-Medium.ttf",   ":/fonts/Inter-SemiBold.ttf",
    ":/fonts/Inter-Bold.ttf",      ":/fonts/Poppins-Regular.ttf", ":/fonts/Poppins-Medium.ttf",
    ":/fonts/Poppins-Bold.ttf",
};

// Takes its colours from the brightness AppColors holds at the time of the call, so apply() sets
// that first.
QPalette buildPalette()
{
    QPalette p;
    const QColor text = AppColors::input();
    const QColor muted = AppColors::textMuted();
    p.setColor(QPalette::Window, AppColors::background());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, AppColors::surface());
    p.setColor(QPalette::AlternateBase, AppColors::surfaceVariant());
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, AppColors::withAlpha(text, 0.4));
    p.setColor(QPalette::Button, AppColors::surface());
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, AppColors::onPrimary());
    p.setColor(QPalette::Highlight, AppColors::primary());
    p.setColor(QPalette::HighlightedText, AppColors::onPrimary());
    p.setColor(QPalette::Link, AppColors::primary());
    // Tooltips are inverted: the text colour is the background and the surface colour is the text.
    // The QToolTip rule in styleSheet() uses the same pair, so change both together.
    p.setColor(QPalette::ToolTipBase, AppColors::input());
    p.setColor(QPalette::ToolTipText, AppColors::surface());
    p.setColor(QPalette::Light, AppColors::surface());
    p.setColor(QPalette::Midlight, AppColors::surfaceVariant());
    p.setColor(QPalette::Mid, AppColors::border());
    p.setColor(QPalette::Dark, AppColors::outline());
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));
    // setColor() without a group writes the active, inactive and disabled groups alike. The
    // disabled overrides therefore have to come after the calls above, or those would overwrite
    // them.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    p.setColor(QPalette::Disabled, QPalette::Button, AppColors::disabledGrey());
    return p;
}
} // namespace

bool AppTheme::loadFonts()
{
    // -1 means not tried yet; afterwards it holds the number of fonts that failed. Later calls
    // answer from it without registering the fonts again, so a failed load is not retried.
    static int missing = -1;
    if (missing >= 0)
        return missing == 0;
    missing = 0;
    for (const char *path : kFonts) {
        // addApplicationFont() gives -1 on failure. The loop carries on, so with one bad file out
        // of seven the other six are still registered and the result is false.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0)
            ++missing;
    }
    return missing == 0;
}

void AppTheme::apply(bool dark)
{
    // Must come first, because buildPalette() reads the global brightness. It stays set after the
    // return, so colours asked for later follow the same theme.
    AppColors::setDark(dark);
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(buildPalette());
    QApplication::setFont(AppStyles::font(14, QFont::Normal));
    // An application style sheet takes precedence over the palette and font set above; those still
    // serve whatever its rules leave open.
    qApp->setStyleSheet(styleSheet(dark));
}

// Builds the sheet as text and applies nothing, so it can be asked for either brightness whatever
// theme is showing. The blocks are joined in order, and between rules of equal specificity the
// later one wins.
QString AppTheme::styleSheet(bool dark)
{
    // Kept for the restore at the end. A return added in between would have to restore it too, or
    // the rest of the program would start reading colours of the wrong brightness.
    const bool previous = AppColors::isDark();
    AppColors::setDark(dark);
    using C = AppColors;
    const auto c = [](const QColor &color) { return AppColors::css(color); };

    const QColor accent = C::primary();
    // Hovering lightens the accent on dark and darkens it on light, while pressing darkens it in
    // both. For an accent with an HSV value of 200, dark gives 220 and about 174, light about 182
    // and 160.
    const QColor accentHover = dark ? accent.lighter(110) : accent.darker(110);
    const QColor accentPressed = dark ? accent.darker(115) : accent.darker(125);
    const QColor danger = C::danger();
    const QColor fill = C::surfaceVariant();

    // In each block the arg() calls fill the lowest-numbered markers still left, whatever their
    // place in the text. In the button block %14 appears early, yet it gets the secondary colour
    // because that is passed last. A marker added in the middle shifts the values after it, so
    // renumber the markers and reorder the arguments together.
    QString css;
    // Selectors such as [muted="true"] match dynamic properties set on the widget. Qt evaluates
    // them when the widget is polished, so code that changes such a property later has to unpolish
    // and polish the widget again to see the new look.
    css += QStringLiteral(R"(
* { font-family: "Inter"; }
QAbstractItemView { color: %1; }
QToolTip { background: %2; color: %3; border: none; border-radius: %4px; padding: 6px 10px; font-size: 13px; }
QLabel { background: transparent; }
QLabel[muted="true"] { color: %5; }
QLabel[error="true"] { color: %6; font-size: 12px; }
)")
               .arg(c(C::input()), c(C::input()), c(C::surface()))
               .arg(AppRadius::sm)
               .arg(c(C::textMuted()), c(danger));

    // Filled buttons: at least 40 px high, 16 px semi-bold labels.
    css += QStringLiteral(R"(
QPushButton {
  background: %1; color: %2; border: none; border-radius: %3px;
  min-height: 40px; padding: 0 20px; font-size: 16px; font-weight: 600;
}
QPushButton:hover { background: %4; }
QPushButton:pressed { background: %5; }
QPushButton:focus { outline: none; border: 2px solid %14; }
QPushButton:disabled { background: %6; color: %7; }
QPushButton[variant="outlined"] { background: transparent; color: %8; border: 1px solid %9; }
QPushButton[variant="outlined"]:hover { background: %10; }
QPushButton[variant="outlined"]:focus { border: 2px solid %14; }
QPushButton[variant="text"] { background: transparent; color: %1; min-height: 32px; padding: 0 8px; }
QPushButton[variant="text"]:hover { background: %11; }
QPushButton[variant="text"]:disabled { background: transparent; color: %7; }
QPushButton[variant="outlined"]:disabled { background: transparent; color: %7; border-color: %6; }
QPushButton[variant="danger"] { background: %12; color: white; }
QPushButton[variant="danger"]:hover { background: %13; }
)")
               .arg(c(accent), c(C::onPrimary()))
               .arg(AppRadius::md)
               .arg(c(accentHover), c(accentPressed), c(C::disabledGrey()), c(C::textMuted()), c(C::input()),
                    c(C::border()))
               .arg(c(C::surfaceVariant()), c(C::withAlpha(accent, 0.10)), c(danger), c(danger.darker(112)))
               .arg(c(C::secondary()));

    // Round icon buttons (close buttons of dialogs and toasts).
    css += QStringLiteral(R"(
QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; color: %1; }
QToolButton:hover { background: %2; }
QToolButton[round="true"] { background: %2; border-radius: 16px; min-width: 24px; min-height: 24px; }
QToolButton[round="true"]:hover { background: %3; }
QToolButton:focus { border: 2px solid %4; }
)")
               .arg(c(C::textMuted()), c(C::surfaceVariant()), c(C::border()), c(C::secondary()));

    // Plain text inputs; the kit's fields draw the same look on their frame.
    css += QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 8px 12px;
  font-size: 16px; selection-background-color: %5; selection-color: %6;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QComboBox:focus { border-color: %7; }
QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled { color: %8; }
QFrame#fieldFrame { background: %1; border: 1px solid %3; border-radius: %4px; }
QFrame#fieldFrame[focused="true"] { border-color: %7; }
QFrame#fieldFrame[error="true"] { border-color: %9; }
QFrame#fieldFrame[outlined="false"] { border-color: transparent; }
QFrame#fieldFrame:disabled { background: %10; }
QFrame#fieldFrame QLineEdit, QFrame#fieldFrame QPlainTextEdit, QFrame#fieldFrame QComboBox {
  background: transparent; border: none; padding: 0; border-radius: 0;
}
QComboBox::drop-down { border: none; width: 24px; }
QComboBox[empty="true"] { color: %14; }
QComboBox QAbstractItemView {
  background: %11; color: %2; border: 1px solid %3; border-radius: %12px; padding: 4px; outline: none;
  selection-background-color: %13; selection-color: %2;
}
QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 10px; border-radius: 6px; }
)")
               .arg(c(fill), c(C::input()), c(C::disabledGrey()))
               .arg(AppRadius::md)
               .arg(c(C::withAlpha(accent, 0.35)), c(C::input()), c(C::secondary()), c(C::textMuted()), c(danger))
               .arg(c(C::blend(fill, C::disabledGrey(), 0.6)), c(C::surface()))
               .arg(AppRadius::sm)
               .arg(c(C::withAlpha(accent, 0.15)), c(C::withAlpha(C::input(), 0.4)));

    // Zero-sized line buttons and transparent page areas leave only the handle visible in a scroll
    // bar. The handle rests in the border colour (%2) and takes the stronger outline colour (%1)
    // under the pointer.
    css += QStringLiteral(R"(
QCheckBox { spacing: 10px; font-size: 14px; }
QRadioButton { spacing: 10px; font-size: 14px; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: %1; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: %2; border-radius: 3px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QMenu { background: %3; border: 1px solid %4; border-radius: 8px; padding: 4px; }
QMenu::item { padding: 8px 16px; border-radius: 6px; }
QMenu::item:selected { background: %5; }
QListView, QListWidget { background: transparent; border: none; outline: none; }
)")
               .arg(c(C::outline()), c(C::border()), c(C::surface()), c(C::border()), c(C::surfaceVariant()));

    // Undoes the switch made at the top. When called from apply() this changes nothing, since both
    // values are already the same.
    AppColors::setDark(previous);
    return css;
}
