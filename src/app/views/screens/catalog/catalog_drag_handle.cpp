/*
 * Turns mouse and key input on a small grip into signals and moves nothing itself. A left press
 * starts a drag, m_pressed lets moves through while it lasts, and the left release ends it, so
 * dragFinished always follows a dragStarted.
 */
#include "catalog_drag_handle.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CatalogDragHandle::CatalogDragHandle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dragHandle"));
    setCursor(Qt::OpenHandCursor);
    setFixedSize(sizeHint());
    // Focusable and moved with the arrows: a reader has to announce it as a control.
    AppAccessibility::setRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("Arrastar para reordenar"));
    setAccessibleDescription(QStringLiteral("Use as setas para cima e para baixo"));
    setToolTip(QStringLiteral("Arraste para reordenar"));
    // Tab reaches the handle, but a click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
}

void CatalogDragHandle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Up is -1 and down is 1; a held key repeats the step.
        emit stepRequested(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CatalogDragHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap pm = AppIcons::pixmap(AppIcons::dragHandle, AppColors::textMuted(), 18, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - 18) / 2.0, (height() - 18) / 2.0), pm);
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::primary(), 2));
        // The 2-wide pen straddles its path, so the inset of 1 keeps the ring inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void CatalogDragHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    setCursor(Qt::ClosedHandCursor);
    emit dragStarted(event->globalPosition().toPoint());
    // Accepted events stop here. Left to the parent, a left release over a product row would make
    // the tile emit editRequested.
    event->accept();
}

void CatalogDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        emit dragMoved(event->globalPosition().toPoint());
    event->accept();
}

void CatalogDragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    setCursor(Qt::OpenHandCursor);
    emit dragFinished(event->globalPosition().toPoint());
    event->accept();
}
