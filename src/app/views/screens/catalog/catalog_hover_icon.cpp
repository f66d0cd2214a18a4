/*
 * Draws an icon button from its hover, focus and pressed states; the enter and leave handlers keep
 * m_hovered and ask for a repaint.
 */
#include "catalog_hover_icon.h"

#include "helpers/app_colors.h"

#include <QEnterEvent>
#include <QPainter>

namespace {
constexpr int kHoverIconSize = 18;
}

CatalogHoverIcon::CatalogHoverIcon(AppIcons::Shape shape, const QString &label, const QColor &hoverColor, QWidget *parent)
    : QAbstractButton(parent), m_shape(shape), m_hoverColor(hoverColor)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
    setFocusPolicy(Qt::StrongFocus);
    setShape(shape, label);
}

void CatalogHoverIcon::setShape(AppIcons::Shape shape, const QString &label)
{
    // Icon, tooltip and accessible name change together, so a button that switches meaning, such
    // as pause and play, never announces the old one.
    m_shape = shape;
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void CatalogHoverIcon::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CatalogHoverIcon::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CatalogHoverIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus lights the button just as the pointer does, so it can be found without a
    // mouse.
    const bool lit = m_hovered || hasFocus();
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(m_hoverColor, isDown() ? 0.18 : 0.10));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QPixmap pm = AppIcons::pixmap(m_shape, lit ? m_hoverColor : AppColors::textMuted(), kHoverIconSize, devicePixelRatioF());
    // Centres the icon: (32 - 18) / 2 leaves 7 on each side.
    p.drawPixmap(QPointF((width() - kHoverIconSize) / 2.0, (height() - kHoverIconSize) / 2.0), pm);
}
