#include "order_status_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

OrderStatusButton::OrderStatusButton(OrderStatusEnum target, QWidget *parent)
    : CustomButton(target.actionLabel(), parent), m_target(target)
{
    setObjectName(QStringLiteral("orderStatusButton_") + target.name());
    setAccessibleName(target.actionLabel());
    setBackground(target.color());
    setButtonHeight(40);
    setIconShape(iconFor(target));
}

AppIcons::Shape OrderStatusButton::iconFor(OrderStatusEnum target)
{
    switch (target.value()) {
    case OrderStatusEnum::created: return AppIcons::plusCircle;
    case OrderStatusEnum::confirmed: return AppIcons::checkCircle;
    case OrderStatusEnum::finishingPreparation: return AppIcons::cookingPot;
    case OrderStatusEnum::findingDeliveryman: return AppIcons::search;
    case OrderStatusEnum::readyPickup: return AppIcons::shoppingBag;
    case OrderStatusEnum::dispatched: return AppIcons::motorcycle;
    case OrderStatusEnum::concluded: return AppIcons::check;
    case OrderStatusEnum::cancelled: return AppIcons::close;
    }
    return AppIcons::check;
}

namespace {
// The kit's measures: a 20 px icon, 8 px to the label, 8 px each side when squeezed.
constexpr int kIcon = 20;
constexpr int kIconGap = 8;
constexpr int kTightPadding = 8;
} // namespace

int OrderStatusButton::fullLabelWidth() const
{
    // Fractional advances rounded up, as the kit measures its label.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    return textWidth + kIcon + kIconGap + 2 * kTightPadding;
}

void OrderStatusButton::paintEvent(QPaintEvent *event)
{
    CustomButton::paintEvent(event);
    if (!isEnabled())
        return;
    // The kit draws the icon at the start of the centred label; the white circle goes over it
    // with the icon again in the status colour.
    constexpr int icon = kIcon;
    const int total = std::min(fullLabelWidth(), width()) - 2 * kTightPadding;
    const QRectF circle((width() - total) / 2, (height() - icon) / 2, icon, icon);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    constexpr int glyph = 14;
    const QPixmap mark = AppIcons::pixmap(iconFor(m_target), backgroundColor(), glyph);
    p.drawPixmap(QPointF(circle.center().x() - glyph / 2.0, circle.center().y() - glyph / 2.0), mark);
}
