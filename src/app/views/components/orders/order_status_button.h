#pragma once

#include "models/enums/order_status_enum.h"
#include "views/components/inputs/custom_button.h"

// The button that moves an order into `target`: its action label and icon on the target
// status's colour. The card and the order view share it.
class OrderStatusButton : public CustomButton
{
    Q_OBJECT
public:
    explicit OrderStatusButton(OrderStatusEnum target, QWidget *parent = nullptr);

    OrderStatusEnum target() const { return m_target; }
    static AppIcons::Shape iconFor(OrderStatusEnum target);

private:
    OrderStatusEnum m_target;
};
