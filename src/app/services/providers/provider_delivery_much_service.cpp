#include "provider_delivery_much_service.h"

#include "core/build_settings.h"
#include "core/errors.h"
#include "marketplace_path.h"
#include "marketplace_router.h"
#include "repositories/global_state.h"

namespace {
// Delivery Much's own message wins; the fallback is used only when the answer carries none.
void expectDeliveryMuch(const HttpResponse &response, int status, const QString &fallback)
{
    if (response.status == status)
        return;
    const QString message = response.message();
    throw defaultException(message.isEmpty() ? fallback : message);
}

// Built outside the coroutines: GCC 12 trips over braced initialisers inside them.
QueryItems dmPollQuery()
{
    QueryItems query;
    query.append({QStringLiteral("limit"), QStringLiteral("500")});
    return query;
}

Json dmCancelBody(const QString &description)
{
    Json body = Json::object();
    body["cancellation_description"] = JsonRead::toStd(description);
    return body;
}

Json dmTimesBody(int deliveryTime, int pickupTime)
{
    Json body = Json::object();
    body["pickup_time"] = pickupTime;
    body["delivery_time"] = deliveryTime;
    return body;
}

// Matches on the marketplace's id, not the backend's. Returning a copy keeps the result valid if
// the queue changes during a later wait.
std::optional<Order> dmKnownOrder(const QString &providerOrderId)
{
    for (const auto &order : ordersQueue().value()) {
        if (order.providerOrderId && *order.providerOrderId == providerOrderId)
            return order;
    }
    return std::nullopt;
}

// Confirmed is not in this set, so an order first seen already confirmed is still taken in by
// poll.
bool dmMovedOn(EventTypeEnum type)
{
    return type == EventTypeEnum::cancelled || type == EventTypeEnum::concluded || type == EventTypeEnum::readyPickup
           || type == EventTypeEnum::dispatched;
}

OrderStatusEnum dmDocumentStatus(const Json &doc)
{
    // Pickup is assumed when the form or its method is missing; only the exact text "DELIVERY"
    // counts as delivery.
    QString method = QStringLiteral("PICKUP");
    if (const auto form = doc.find("delivery_form"); form != doc.end() && form->is_object()) {
        if (const auto m = JsonRead::optText(*form, "method"))
            method = *m;
    }
    return OrderStatusEnum::fromDeliveryMuchEvent(JsonRead::requireText(doc, "status"), JsonRead::requireText(doc, "stage"),
                                                  method == QLatin1String("DELIVERY"));
}
} // namespace

ProviderDeliveryMuchService::ProviderDeliveryMuchService(std::optional<QString> baseUrl)
    : BaseService(baseUrl.value_or(BuildSettings::deliveryMuchUrl()), false)
{
}

QCoro::Task<Provider> ProviderDeliveryMuchService::useTokenOf(Provider provider)
{
    Provider fresh = co_await MarketplaceRouter::freshConnection(std::move(provider));
    setHeader("authorization", "Bearer " + fresh.token.value_or(QString()).toUtf8());
    co_return fresh;
}

QCoro::Task<QList<Event>> ProviderDeliveryMuchService::poll(Provider provider)
{
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await get(QStringLiteral("orders"), dmPollQuery());
    expectStatus(response, 200, 204);
    QList<Event> events;
    const Json &body = response.json;
    if (!body.is_object() || !body.contains("docs") || !body.at("docs").is_array())
        co_return events;

    QList<Event> taken;
    for (const auto &doc : body.at("docs")) {
        const auto event = Event::fromDeliveryMuchEvent(doc, provider);
        if (!event)
            continue;
        const auto known = dmKnownOrder(event->orderId);
        if (!known && dmMovedOn(event->type))
            continue; // first seen after it moved on: not ours to take in
        if (known) {
            if (known->backendSaveFailed || dmDocumentStatus(doc) == known->status)
                continue;
        } else {
            taken << *event;
        }
        events << *event;
    }
    // All of the poll's new orders are kept before the first is acknowledged.
    MarketplaceRouter::keepBeforeAcknowledging(taken);
    for (const Event &event : std::as_const(taken))
        co_await ack(provider, event.orderId);
    co_return events;
}

QCoro::Task<bool> ProviderDeliveryMuchService::ack(Provider provider, QString orderId)
{
    const QString path = QStringLiteral("orders/") + MarketplacePath::segment(orderId) + QStringLiteral("/receive");
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path);
    expectStatus(response, 204);
    co_return true;
}

QCoro::Task<> ProviderDeliveryMuchService::patchOrder(Order order, QString action, QString fallback, std::optional<Json> body)
{
    // Both the connection and the marketplace's id are needed; without either, the caller's
    // fallback text is raised and nothing is sent.
    if (!order.provider || !order.providerOrderId)
        throw defaultException(fallback);
    const QString path = QStringLiteral("orders/") + MarketplacePath::segment(*order.providerOrderId, fallback)
                         + QLatin1Char('/') + action;
    co_await useTokenOf(*order.provider);
    const HttpResponse response = co_await patch(path, std::move(body));
    expectDeliveryMuch(response, 204, fallback);
}

QCoro::Task<> ProviderDeliveryMuchService::confirmOrder(Order order)
{
    co_await patchOrder(std::move(order), QStringLiteral("accept"), QStringLiteral("Erro ao confirmar o pedido"));
}

QCoro::Task<> ProviderDeliveryMuchService::ready(Order order, OrderStatusEnum status)
{
    Q_UNUSED(status); // Delivery Much has one "ready" for pickup and delivery alike
    co_await patchOrder(std::move(order), QStringLiteral("ready"), QStringLiteral("Erro ao alterar o pedido"));
}

QCoro::Task<> ProviderDeliveryMuchService::requestCancellation(Order order, QString description)
{
    co_await patchOrder(std::move(order), QStringLiteral("cancel"), QStringLiteral("Erro ao solicitar cancelamento"),
                        dmCancelBody(description));
}

QCoro::Task<DeliveryMuchCompany> ProviderDeliveryMuchService::getCompany(Provider provider, QString companyId)
{
    const QString path = QStringLiteral("companies/") + MarketplacePath::segment(companyId);
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await get(path);
    expectStatus(response, 200);
    co_return DeliveryMuchCompany::fromJson(response.json);
}

QCoro::Task<> ProviderDeliveryMuchService::changeCompanyTimes(Provider provider, QString companyId, int deliveryTime,
                                                              int pickupTime)
{
    const QString path = QStringLiteral("companies/") + MarketplacePath::segment(companyId);
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path, dmTimesBody(deliveryTime, pickupTime));
    expectStatus(response, 204);
}

QCoro::Task<> ProviderDeliveryMuchService::changeCompanyStatus(Provider provider, QString companyId, bool online)
{
    const QString path = QStringLiteral("companies/") + MarketplacePath::segment(companyId) + QLatin1Char('/')
                         + (online ? QStringLiteral("online") : QStringLiteral("offline"));
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path);
    expectStatus(response, 204);
}
