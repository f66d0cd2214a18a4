#pragma once

#include "models/enums/order_status_enum.h"
#include "models/order.h"

#include <QCoroTask>

// The storefront's side of a status change: the storefront order lives on the backend, which has
// a status endpoint of its own for it.
class ProviderStorefrontService
{
public:
    // A cancellation first asks for the operator's confirmation (and note); backing out sends
    // nothing and gives false. Then PUT orders/{id}/status; true when the backend took it.
    // Failures of the request are thrown to the caller.
    static QCoro::Task<bool> handleChangeStatus(Order order, OrderStatusEnum status);
};
