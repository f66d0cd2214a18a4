// The status workflow's operations that read the session or reach the screen and the network.
#include "models/order.h"
#include "repositories/global_state.h"

QList<OrderStatusEnum> Order::statusesAvailable() const
{
    const auto user = currentUser().value();
    return statusesAvailable(user.get());
}

QList<OrderStatusEnum> Order::statusesNoCard() const
{
    const auto user = currentUser().value();
    return statusesNoCard(user.get());
}
