#pragma once

#include "models/enums/order_status_enum.h"
#include "views/components/inputs/custom_button.h"

// The button that moves an order into `target`: its action label and icon on the target
// status's colour, the icon in a white circle. The card and the order view share it.
class OrderStatusButton : public CustomButton
{
    Q_OBJECT
public:
    explicit OrderStatusButton(OrderStatusEnum target, QWidget *parent = nullptr);

    OrderStatusEnum target() const { return m_target; }
    static AppIcons::Shape iconFor(OrderStatusEnum target);
    // The narrowest width that still shows the icon and the whole label (the kit's tight padding).
    int fullLabelWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OrderStatusEnum m_target;
};
