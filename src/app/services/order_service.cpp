/*
 * Creates, lists and updates orders, and asks for a counter-sale link. The order calls share one
 * path: send, require 200, then unwrap the reply with dataOf before Order::fromJson reads it. The
 * link call expects 201 and reads the reply directly.
 */
#include "order_service.h"

#include "core/errors.h"

QCoro::Task<Order> OrderService::store(Json map)
{
    const HttpResponse response = co_await post(QStringLiteral("orders"), std::move(map));
    expectStatus(response, 200);
    co_return Order::fromJson(dataOf(response));
}

QCoro::Task<QList<Order>> OrderService::getOrders()
{
    const HttpResponse response = co_await get(QStringLiteral("orders"));
    expectStatus(response, 200);
    const Json &body = dataOf(response);
    // An empty array is a valid answer and gives an empty list; another shape is an error, so it
    // is not mistaken for having no orders.
    if (!body.is_array())
        throw JsonParseError(QStringLiteral("orders"), QStringLiteral("lista esperada"));
    QList<Order> orders;
    orders.reserve(static_cast<qsizetype>(body.size()));
    for (const auto &item : body)
        orders.append(Order::fromJson(item));
    co_return orders;
}

QCoro::Task<Order> OrderService::changeStorefrontStatus(Order order, OrderStatusEnum status)
{
    Json body = Json::object();
    body["status"] = status.apiValue().toStdString();
    // The key is left out, not sent as null, when the order has no reason.
    if (order.cancellationReason)
        body["cancellation_reason"] = order.cancellationReason->toStdString();
    const HttpResponse response =
        co_await put(QStringLiteral("orders/%1/status").arg(order.id.value_or(0)), std::move(body));
    expectStatus(response, 200);
    Order updated = Order::fromJson(dataOf(response));
    co_return updated;
}

QCoro::Task<QString> OrderService::criarLinkBalcao(std::optional<QString> tema)
{
    // Starting from an object makes the body {} when no theme is given.
    Json body = Json::object();
    if (tema)
        body["tema"] = tema->toStdString();
    const HttpResponse response = co_await post(QStringLiteral("balcao/link"), std::move(body));
    expectStatus(response, 201);
    const Json &json = response.json;
    const auto url = json.is_object() ? json.find("url") : json.end();
    // find() needs an object, so a reply of another shape is ruled out first. The link must then
    // be present, a string and not empty, so callers never receive an empty address.
    if (!json.is_object() || url == json.end() || !url->is_string() || url->get<std::string>().empty())
        throw JsonParseError(QStringLiteral("url"), QStringLiteral("texto obrigatório"));
    co_return QString::fromStdString(url->get<std::string>());
}
