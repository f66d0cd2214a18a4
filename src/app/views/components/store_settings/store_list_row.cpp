/*
 * Builds a card that acts as one large button with a second button inside it, and turns mouse and
 * key events into two signals. A left click or an activation key on the card emits activated(),
 * while the inner button emits removePressed(). The row removes nothing itself: whoever listens
 * does the work and can call setRemoving() meanwhile.
 */
#include "store_list_row.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

StoreListRow::StoreListRow(const QString &objectName, const QString &removeDescription, QWidget *parent) : QFrame(parent)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the card but a click does not focus it, so the thicker focus border appears for
    // keyboard users and not after each click.
    setFocusPolicy(Qt::TabFocus);
    AppAccessibility::setRole(this, QAccessible::Button);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 "QFrame#%1:hover { border-color: %4; }"
                                 "QFrame#%1:focus { border: 2px solid %5; }")
                      .arg(objectName, AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                           AppColors::css(AppColors::outline()), AppColors::css(AppColors::secondary())));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    m_column = new QVBoxLayout();
    m_column->setSpacing(4);
    row->addLayout(m_column, 1);

    m_remove = new CustomButton(QStringLiteral("Remover"), this);
    m_remove->setObjectName(objectName + QStringLiteral("Remove"));
    m_remove->setBackground(Qt::transparent);
    m_remove->setBorderColor(AppColors::border());
    m_remove->setButtonHeight(36);
    m_remove->setAccessibleName(QStringLiteral("Remover"));
    m_remove->setAccessibleDescription(removeDescription);
    m_remove->setOnPressed([this] { emit removePressed(); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
}

// Only the inner button is disabled; the card can still be activated while a removal runs.
void StoreListRow::setRemoving(bool removing) { m_remove->setEnabled(!removing); }

void StoreListRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside does not count, so the user can
    // still back out.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void StoreListRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        // Returning here keeps the event accepted. The base handler would ignore it and pass it to
        // the parent, where Space could also scroll the page.
        return;
    }
    QFrame::keyPressEvent(event);
}
