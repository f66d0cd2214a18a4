#pragma once

#include "http_router.h"

#include <functional>

struct DevContext;
class OrdersApi;

// /__control/: what tests and the demo use to drive the outside world and read what the client
// sent. Never logged in the request log and never subject to failure injection.
class ControlApi
{
public:
    ControlApi(DevContext &context, OrdersApi &orders, std::function<void()> reset)
        : m_context(context), m_orders(orders), m_reset(std::move(reset)) {}

    void addRoutes(HttpRouter &router);

private:
    int storeFor(const Json &body) const;
    HttpReply createOrder(HttpRequest &request);
    HttpReply createOrders(HttpRequest &request);
    HttpReply ifoodEvent(HttpRequest &request);
    HttpReply addFailure(HttpRequest &request);

    DevContext &m_context;
    OrdersApi &m_orders;
    std::function<void()> m_reset;
};
