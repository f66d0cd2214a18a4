#include "provider_status_badge.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QFontMetrics>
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
    updateGeometry();
    update();
}

QColor ProviderStatusBadge::color() const
{
    return m_status.color(AppColors::isDark());
}

QSize ProviderStatusBadge::sizeHint() const
{
    const QFontMetrics fm(badgeFont());
    return {kBadgePadH + kBadgeDot + kBadgeGap + fm.horizontalAdvance(m_status.label()) + kBadgePadH,
            fm.height() + 2 * kBadgePadV};
}

QSize ProviderStatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void ProviderStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(pill, AppColors::withAlpha(c, 0.12));

    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(kBadgePadH, (height() - kBadgeDot) / 2.0, kBadgeDot, kBadgeDot));

    p.setFont(badgeFont());
    p.setPen(c);
    p.drawText(QRect(kBadgePadH + kBadgeDot + kBadgeGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_status.label());
}

void ProviderStatusBadge::changeEvent(QEvent *event)
{
    // The theme swaps the palette: the colour follows.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}
