#include "catalog_hover_icon.h"

#include "helpers/app_colors.h"

#include <QEnterEvent>
#include <QEvent>

namespace {
constexpr int kHoverIconSize = 18;
}

CatalogHoverIcon::CatalogHoverIcon(AppIcons::Shape shape, const QString &label, const QColor &hoverColor, QWidget *parent)
    : QToolButton(parent), m_shape(shape), m_hoverColor(hoverColor)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
    setIconSize(QSize(kHoverIconSize, kHoverIconSize));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 8px; background: transparent; }"
                                 "QToolButton:hover { background: %1; }")
                      .arg(AppColors::css(AppColors::withAlpha(hoverColor, 0.10))));
    setShape(shape, label);
}

void CatalogHoverIcon::setShape(AppIcons::Shape shape, const QString &label)
{
    m_shape = shape;
    setToolTip(label);
    setAccessibleName(label);
    refresh();
}

void CatalogHoverIcon::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    refresh();
    QToolButton::enterEvent(event);
}

void CatalogHoverIcon::leaveEvent(QEvent *event)
{
    m_hovered = false;
    refresh();
    QToolButton::leaveEvent(event);
}

void CatalogHoverIcon::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}

void CatalogHoverIcon::refresh()
{
    setIcon(AppIcons::icon(m_shape, m_hovered ? m_hoverColor : AppColors::textMuted(), kHoverIconSize));
}
