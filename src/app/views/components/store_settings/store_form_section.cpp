/*
 * Supplies what the sections of the store form share: checking their fields, building small labels
 * and buttons, and carrying minutes between text and JSON. validate() passes the section itself to
 * validateVisible(), which goes through the FormField descendants and asks shownIn() which of them
 * were hidden on purpose. The static builders hold no state and hand each widget to the parent
 * they are given. minutesField() and minutesJson() work as a pair: the first limits what can be
 * typed, the second reads it back.
 */
#include "store_form_section.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_text_field.h"

#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QToolButton>

StoreFormSection::StoreFormSection(QWidget *parent) : QWidget(parent) {}

bool StoreFormSection::validate() { return validateVisible(this); }

bool StoreFormSection::shownIn(const QWidget *widget, const QWidget *root)
{
    // A row added a moment ago is shown by its layout on the next turn of the event loop: only a
    // widget hidden on purpose is off screen.
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        // isHidden() is also true for a child that has not been shown yet, so the explicit flag is
        // needed to tell it from one hidden by a call. The walk stops before root, so hiding root
        // itself does not exempt the fields inside it.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return true;
}

bool StoreFormSection::validateVisible(QWidget *root)
{
    bool valid = true;
    for (FormField *field : root->findChildren<FormField *>()) {
        if (!shownIn(field, root) || !field->isEnabled()) {
            // A message left from before the field went off screen would greet the user on return.
            field->setErrorText(std::nullopt);
            continue;
        }
        // validate() stands on the left of && so that it runs even after an earlier failure. With
        // the operands swapped, the first bad field would keep the later ones from being checked.
        valid = field->validate() && valid;
    }
    return valid;
}

QLabel *StoreFormSection::note(const QString &text, QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(text, parent);
    if (objectName)
        label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setProperty("muted", true);
    label->setFont(AppStyles::font(13, QFont::Normal));
    return label;
}

QLabel *StoreFormSection::warning(const QString &text, QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName ? QString::fromLatin1(objectName) : QStringLiteral("storeWarning"));
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_StyledBackground);
    const QColor tone = AppColors::warning();
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 10px; padding: 10px 14px; "
                                        "color: %3; }")
                             .arg(AppColors::css(AppColors::withAlpha(tone, 0.10)), AppColors::css(AppColors::withAlpha(tone, 0.35)),
                                  AppColors::css(AppColors::input())));
    label->setFont(AppStyles::font(13, QFont::Normal));
    return label;
}

QLabel *StoreFormSection::subtitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(AppStyles::font(15, QFont::DemiBold));
    return label;
}

QWidget *StoreFormSection::divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("storeDivider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("QFrame#storeDivider { background: %1; border: none; }").arg(AppColors::css(AppColors::border())));
    return line;
}

QToolButton *StoreFormSection::removeButton(const QString &purpose, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("removeRow"));
    button->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 20));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setToolTip(purpose);
    button->setAccessibleName(purpose);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    // Four pixels lower than the boxes' top, so it sits in the middle of a 48-pixel field.
    button->setStyleSheet(QStringLiteral("QToolButton { margin-top: %1px; }").arg(labelOffset() + 4));
    button->setFixedSize(40, 40 + labelOffset() + 4);
    return button;
}

int StoreFormSection::labelOffset()
{
    // A LabeledField's label line and the space under it.
    return QFontMetrics(AppStyles::font(12, QFont::Medium)).height() + 6;
}

CustomTextField *StoreFormSection::minutesField(const QString &hint, std::optional<qint64> minutes, QWidget *parent)
{
    auto *field = new CustomTextField(hint, parent);
    field->setKeyboard(CustomTextField::Keyboard::number);
    // Four digits: almost a week, far past any preparation or delivery time.
    field->addMask(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}"))));
    // No value leaves the field empty, which minutesJson() turns back into null. Zero is written
    // as "0" and stays a number.
    field->setText(minutes ? QString::number(*minutes) : QString());
    return field;
}

Json StoreFormSection::minutesJson(const CustomTextField *field)
{
    bool ok = false;
    // The flag separates empty text from a typed 0, since toLongLong() returns 0 for both.
    const qint64 minutes = field->text().trimmed().toLongLong(&ok);
    return ok ? Json(minutes) : Json();
}
