#include "order_status_button.h"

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
