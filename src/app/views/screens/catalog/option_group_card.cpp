/*
 * Builds one option group as a clickable card and turns mouse and key input into requests. The
 * constructor lays everything out once from a copy of the group, so a changed group or selection
 * needs a new card. That copy is also what both signals carry: a listener gets the group as it was
 * when the card was made.
 */
#include "option_group_card.h"

#include "catalog_elided_label.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The fill is the text colour at 12% opacity, so one ink value gives a matching pair.
QLabel *groupChip(const QString &text, const QColor &ink, QWidget *parent)
{
    auto *chip = new QLabel(text, parent);
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px; }")
                            .arg(AppColors::css(AppColors::withAlpha(ink, 0.12)), AppColors::css(ink)));
    chip->setFont(AppStyles::font(11, QFont::DemiBold));
    return chip;
}
} // namespace

OptionGroupCard::OptionGroupCard(const CatalogOptionGroup &group, bool selected, bool editable, QWidget *parent)
    : QFrame(parent), m_group(group), m_selected(selected)
{
    // The style rule below selects on this name. The labels inside are QFrames too, and the name
    // keeps the card's border and fill off them.
    setObjectName(QStringLiteral("optionGroupCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(group.name);
    const QColor border = selected ? AppColors::primary() : AppColors::border();
    const QColor fill = selected ? AppColors::withAlpha(AppColors::primary(), 0.08) : AppColors::surface();
    // The two-string arg fills %1 and %2, the later one fills %3, the border width: 2px when
    // selected, else 1px.
    setStyleSheet(QStringLiteral("QFrame#optionGroupCard { background: %1; border: %3px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(fill), AppColors::css(border))
                      .arg(selected ? 2 : 1));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    auto *name = new CatalogElidedLabel(group.name.isEmpty() ? QStringLiteral("Sem nome") : group.name, this);
    name->setObjectName(QStringLiteral("groupName"));
    AppStyles::subtitle().applyTo(name);
    name->setFont(AppStyles::font(15, QFont::DemiBold));
    column->addWidget(name);
    auto *rule = new QLabel(group.ruleLabel(), this);
    rule->setObjectName(QStringLiteral("groupRule"));
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(rule);
    column->addWidget(rule);

    auto *chips = new QHBoxLayout();
    chips->setSpacing(6);
    chips->addWidget(groupChip(QStringLiteral("%1 opções").arg(group.options.size()), AppColors::textMuted(), this));
    const QString usage = usageTextFor(group);
    if (!usage.isEmpty()) {
        // m_usage stays null when there is no usage text, so usageChip() can return null.
        m_usage = groupChip(usage, usageHighlighted() ? AppColors::warning() : AppColors::textMuted(), this);
        m_usage->setObjectName(QStringLiteral("usageChip"));
        chips->addWidget(m_usage);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    if (editable) {
        auto *duplicate = new CustomButton(QStringLiteral("Duplicar grupo"), this);
        duplicate->setObjectName(QStringLiteral("duplicateGroup"));
        duplicate->setBackground(Qt::transparent);
        duplicate->setButtonHeight(28);
        duplicate->setIconShape(AppIcons::copy);
        duplicate->setOnPressed([this] { emit duplicateRequested(m_group); });
        column->addWidget(duplicate, 0, Qt::AlignRight);
    }
}

// An unset usedIn gives an empty text and so no chip, 0 gives "Sem uso", and 3 gives "Em 3
// produto(s)".
QString OptionGroupCard::usageTextFor(const CatalogOptionGroup &group)
{
    if (!group.usedIn)
        return {};
    return *group.usedIn > 0 ? QStringLiteral("Em %1 produto(s)").arg(*group.usedIn) : QStringLiteral("Sem uso");
}

QString OptionGroupCard::usageText() const { return usageTextFor(m_group); }

// Use in 1 product keeps the muted chip; from 2 on it takes the warning colour.
bool OptionGroupCard::usageHighlighted() const { return m_group.usedIn && *m_group.usedIn > 1; }

void OptionGroupCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Selection happens on release and only inside the card, so dragging off before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit selectRequested(m_group);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void OptionGroupCard::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the keypad one, so both are tested.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit selectRequested(m_group);
        return;
    }
    QFrame::keyPressEvent(event);
}
