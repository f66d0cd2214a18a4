#pragma once

#include "http_router.h"

struct DevContext;
class OrdersApi;

// "balcao/link" and the small counter-sale page it points to: a name, a button, and a
// storefront order that reaches the board like any other.
class CounterPage
{
public:
    CounterPage(DevContext &context, OrdersApi &orders) : m_context(context), m_orders(orders) {}

    void addRoutes(HttpRouter &router);

private:
    HttpReply link(HttpRequest &request);
    HttpReply page(HttpRequest &request);
    HttpReply order(HttpRequest &request);

    DevContext &m_context;
    OrdersApi &m_orders;
};
