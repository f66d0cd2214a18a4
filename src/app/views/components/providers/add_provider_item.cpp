/*
 * Shows a dashed card with a plus icon and a caption that behaves as one large button. The
 * constructor sets up the look, the focus and the accessible name; the mouse and key handlers then
 * both end in the same pressed() signal, so a listener need not know which was used.
 */
#include "add_provider_item.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

AddProviderItem::AddProviderItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("addProviderItem"));
    // Hovering swaps the dashed line for a solid one in the accent colour. Both are 1 pixel wide,
    // so the content does not shift.
    setStyleSheet(QStringLiteral("AddProviderItem { background: %1; border: 1px dashed %2; border-radius: 12px; }"
                                 "AddProviderItem:hover { border: 1px solid %3; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                           AppColors::css(AppColors::primary())));
    setMinimumHeight(220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy the card could not be reached with Tab and keyPressEvent() would get
    // no keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Adicionar nova conexão"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("addProviderIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::plusCircle, AppColors::primary(), 48));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("Adicionar nova conexão"), this);
    text->setObjectName(QStringLiteral("addProviderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    AppStyles::subtitle().withColor(AppColors::primary()).applyTo(text);
    column->addWidget(text);
    column->addStretch(1);
}

void AddProviderItem::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Just the left button counts, and a release outside the card cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit pressed();
}

void AddProviderItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit pressed();
        return;
    }
    // Other keys go to the base class, which ignores them and so lets a parent handle them, Tab
    // navigation included.
    QFrame::keyPressEvent(event);
}
