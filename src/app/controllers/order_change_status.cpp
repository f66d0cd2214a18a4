// The status workflow's operations that read the session or reach the screen and the network.
#include "controllers/order_workflow.h"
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

QCoro::Task<bool> Order::changeStatus(OrderStatusEnum newStatus) const
{
    // Copied before the first wait: the caller's record may be replaced meanwhile.
    Order order = *this;
    co_return co_await OrderWorkflow::move(std::move(order), newStatus);
}
