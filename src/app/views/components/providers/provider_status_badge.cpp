/*
 * Draws a status as a coloured pill and sizes the widget to fit it. pillSize() and paintPill()
 * rely on the same padding, dot and gap constants, so a change to the layout of one needs the same
 * change in the other. Both take the font and label as arguments, and the badge passes them the
 * same resolved font, so that the measured text is the drawn text.
 */
#include "provider_status_badge.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kBadgeDot = 6;
constexpr int kBadgePadH = 9;
constexpr int kBadgePadV = 3;
constexpr int kBadgeGap = 6;

QFont badgeFont() { return AppStyles::font(12, QFont::DemiBold); }
} // namespace

ProviderStatusBadge::ProviderStatusBadge(ProviderStatusEnum status, QWidget *parent)
    : QWidget(parent), m_status(status)
{
    setObjectName(QStringLiteral("providerStatusBadge"));
    AppAccessibility::setRole(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStatus(status);
}

void ProviderStatusBadge::setStatus(ProviderStatusEnum status)
{
    m_status = status;
    setAccessibleName(status.label());
    // Labels differ in width and the size policy is fixed, so the layout must ask for the size
    // hint again besides the repaint.
    updateGeometry();
    update();
}

QColor ProviderStatusBadge::color() const
{
    // Looked up on each call and not stored, so a repaint is enough to pick up a theme switch.
    return m_status.color(AppColors::isDark());
}

QFont ProviderStatusBadge::paintFont() const
{
    // What the painter will use: the badge's font over whatever the widget inherited.
    return badgeFont().resolve(font());
}

QSize ProviderStatusBadge::pillSize(const QFont &font, const QString &label, const QWidget *widget)
{
    const QFontMetricsF fm(font, widget);
    // From left to right: padding, dot, gap, text, one spare pixel, padding. Text 40.3 wide gives
    // 9 + 6 + 6 + 41 + 1 + 9 = 72, and a font 14.2 high gives 15 + 2 * 3 = 21.
    return {kBadgePadH + kBadgeDot + kBadgeGap + qCeil(fm.horizontalAdvance(label)) + 1 + kBadgePadH,
            qCeil(fm.height()) + 2 * kBadgePadV};
}

QSize ProviderStatusBadge::sizeHint() const
{
    return pillSize(paintFont(), m_status.label(), this);
}

QSize ProviderStatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void ProviderStatusBadge::paintPill(QPainter &p, const QRect &rect, const QColor &c, const QFont &font, const QString &label)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel on each side: a rect 21 high gives a box 20 high with a corner radius
    // of 10, so the ends are half circles.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(pill, AppColors::withAlpha(c, 0.12));

    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(rect.left() + kBadgePadH, rect.top() + (rect.height() - kBadgeDot) / 2.0, kBadgeDot, kBadgeDot));

    p.setFont(font);
    p.setPen(c);
    // This rect is as wide as the whole pill and runs past its right edge. With left alignment
    // only its start matters.
    p.drawText(QRect(rect.left() + kBadgePadH + kBadgeDot + kBadgeGap, rect.top(), rect.width(), rect.height()),
               Qt::AlignVCenter | Qt::AlignLeft, label);
}

void ProviderStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPill(p, rect(), color(), paintFont(), m_status.label());
}

void ProviderStatusBadge::changeEvent(QEvent *event)
{
    // The theme swaps the palette: the colour follows.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}
