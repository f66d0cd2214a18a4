#pragma once

#include "base_service.h"
#include "models/order.h"

// Orders on the backend.
class OrderService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST orders with a relay map; the backend turns it into the order it returns.
    QCoro::Task<Order> store(Json map);
};
