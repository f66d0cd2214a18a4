#pragma once

#include "http_router.h"

struct DevContext;

// The backend's order calls (live list, relay maps, storefront status) and the customer search.
// Also the one place new orders are made.
class OrdersApi
{
public:
    explicit OrdersApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

    // A new order on a marketplace, as that marketplace would bring it: stored and broadcast for
    // the storefront and the relayed ones, a PLC event for iFood, a new document for Delivery Much.
    // On failure returns nullopt with `error` set (a message for a 422).
    std::optional<Json> createOrder(int storeId, const std::string &marketplace, const Json &options,
                                    std::string &error);
    // A status change from the marketplace's side of a stored order (API name); broadcast.
    std::optional<Json> changeStatus(int orderId, const std::string &apiStatus, const Json &reason);

private:
    HttpReply store(HttpRequest &request);
    HttpReply storefrontStatus(HttpRequest &request);
    HttpReply customers(HttpRequest &request);

    DevContext &m_context;
};
