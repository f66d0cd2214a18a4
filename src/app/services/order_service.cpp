#include "order_service.h"

QCoro::Task<Order> OrderService::store(Json map)
{
    const HttpResponse response = co_await post(QStringLiteral("orders"), std::move(map));
    expectStatus(response, 200);
    co_return Order::fromJson(dataOf(response));
}
