/*
 * Builds the whole card in the constructor: a title, a wrapped text and, if both an action and a
 * label are given, a button that runs the action. Without them button() returns null.
 */
#include "catalog_empty_state.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"

#include <QLabel>
#include <QVBoxLayout>

CatalogEmptyState::CatalogEmptyState(const QString &title, const QString &text, const QString &actionLabel,
                                     std::function<void()> action, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("catalogEmptyState"));
    setAttribute(Qt::WA_StyledBackground);
    // Matching by object name keeps the dashed border off the labels, which are QFrames too.
    setStyleSheet(QStringLiteral("QFrame#catalogEmptyState { background: %1; border: 1px dashed %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::outline())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 36, 32, 36);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);
    // Title, text and button stay together in the middle of however tall the card is.
    column->addStretch(1);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("emptyTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    AppStyles::header().applyTo(titleLabel);
    column->addWidget(titleLabel);
    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("emptyText"));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    // A wrapped label is sized by its narrowest reading; give it a line worth reading.
    textLabel->setMinimumWidth(360);
    // Together with the minimum, this holds the text between 360 and 520 wide, centred in a wider
    // card.
    textLabel->setMaximumWidth(520);
    AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(textLabel);
    column->addWidget(textLabel, 0, Qt::AlignHCenter);
    // An empty std::function tests as false. The test has to come before the action is moved into
    // the button.
    if (action && !actionLabel.isEmpty()) {
        m_button = new CustomButton(actionLabel, this);
        m_button->setObjectName(QStringLiteral("emptyAction"));
        m_button->setButtonHeight(44);
        m_button->setIconShape(AppIcons::plus);
        m_button->setOnPressed(std::move(action));
        column->addSpacing(8);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    // Balances the stretch above the title; with only one of them the content would be pushed to
    // an edge.
    column->addStretch(1);
}
