/*
 * A custom-painted button that emits clicked on a left release inside it or on Return, Enter or
 * Space. Hovering drives an animation between 0 and 1; each step stores the value in m_tint and
 * requests a repaint, and paintEvent derives the background and ink from it.
 */
#include "catalog_add_product_band.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CatalogAddProductBand::CatalogAddProductBand(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addProductBand"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(48);
    setAccessibleName(QStringLiteral("Adicionar produto"));
    m_fade.setDuration(150);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_tint = v.toReal();
        update();
    });
}

void CatalogAddProductBand::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_fade.stop();
    // Starts from the tint now on screen, so reversing midway does not jump: leaving at 0.6 fades
    // from 0.6 to 0. m_hovered has already changed by then.
    m_fade.setStartValue(m_tint);
    m_fade.setEndValue(hovered ? 1.0 : 0.0);
    m_fade.start();
}

void CatalogAddProductBand::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void CatalogAddProductBand::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void CatalogAddProductBand::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void CatalogAddProductBand::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CatalogAddProductBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::primary();
    // The opacity runs from 0.04 idle to 0.12 hovered, with 0.08 halfway.
    p.fillRect(rect(), AppColors::withAlpha(accent, 0.04 + 0.08 * m_tint));
    p.setPen(QPen(AppColors::border(), 1));
    p.drawLine(0, 0, width(), 0);
    const QColor ink = AppColors::blend(AppColors::textMuted(), accent, 0.55 + 0.45 * m_tint);
    const QString text = QStringLiteral("Adicionar produto");
    const QFont font = AppStyles::font(14, QFont::DemiBold);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Icon, gap and text are centred as one group. With a width of 320 and a text of 120 the total
    // is 146, so the icon starts at 87 and the text at 113.
    const int total = 18 + 8 + textWidth;
    const int x = (width() - total) / 2;
    p.drawPixmap(QPoint(x, (height() - 18) / 2), AppIcons::pixmap(AppIcons::plus, ink, 18, devicePixelRatioF()));
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(x + 26, 0, textWidth + 4, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (hasFocus()) {
        p.setPen(QPen(accent, 2));
        // Moved in by one pixel so that the 2-pixel outline, centred on its path, stays inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
