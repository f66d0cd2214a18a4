#pragma once

#include "base_service.h"
#include "models/enums/order_status_enum.h"
#include "models/order.h"

#include <QList>
#include <QString>
#include <optional>

// Orders on the backend.
class OrderService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST orders with a relay map; the backend turns it into the order it returns.
    QCoro::Task<Order> store(Json map);

    // GET orders: the store's live orders.
    QCoro::Task<QList<Order>> getOrders();
    // PUT orders/{id}/status with the status's API name and the order's cancellation reason when
    // it has one. Gives the backend's order as it now stands.
    QCoro::Task<Order> changeStorefrontStatus(Order order, OrderStatusEnum status);
    // POST balcao/link ({"tema": ...} only with a theme word): the counter-sale page's address.
    QCoro::Task<QString> criarLinkBalcao(std::optional<QString> tema = std::nullopt);
};
