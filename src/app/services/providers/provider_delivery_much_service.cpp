#include "provider_delivery_much_service.h"

#include "cancellation_prompt.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "core/log.h"
#include "helpers/loading_overlay.h"
#include "marketplace_path.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "provider_dispatch.h"
#include "provider_ops.h"
#include "repositories/global_state.h"

namespace {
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

std::optional<Order> dmKnownOrder(const QString &providerOrderId)
{
    for (const auto &order : ordersQueue().value()) {
        if (order.providerOrderId && *order.providerOrderId == providerOrderId)
            return order;
    }
    return std::nullopt;
}

bool dmMovedOn(EventTypeEnum type)
{
    return type == EventTypeEnum::cancelled || type == EventTypeEnum::concluded || type == EventTypeEnum::readyPickup
           || type == EventTypeEnum::dispatched;
}

OrderStatusEnum dmDocumentStatus(const Json &doc)
{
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

QCoro::Task<> ProviderDeliveryMuchService::useTokenOf(Provider &provider)
{
    const QString token = co_await ProviderOps::getToken(provider);
    setHeader("authorization", "Bearer " + token.toUtf8());
}

QCoro::Task<QList<Event>> ProviderDeliveryMuchService::poll(Provider provider)
{
    co_await useTokenOf(provider);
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
    ProviderOps::keepBeforeAcknowledging(taken);
    for (const Event &event : std::as_const(taken))
        co_await ack(provider, event.orderId);
    co_return events;
}

QCoro::Task<bool> ProviderDeliveryMuchService::ack(Provider provider, QString orderId)
{
    const QString path = QStringLiteral("orders/") + MarketplacePath::segment(orderId) + QStringLiteral("/receive");
    co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path);
    expectStatus(response, 204);
    co_return true;
}

QCoro::Task<> ProviderDeliveryMuchService::patchOrder(Order order, QString action, QString fallback, std::optional<Json> body)
{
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
    co_await useTokenOf(provider);
    const HttpResponse response = co_await get(path);
    expectStatus(response, 200);
    co_return DeliveryMuchCompany::fromJson(response.json);
}

QCoro::Task<> ProviderDeliveryMuchService::changeCompanyTimes(Provider provider, QString companyId, int deliveryTime,
                                                              int pickupTime)
{
    const QString path = QStringLiteral("companies/") + MarketplacePath::segment(companyId);
    co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path, dmTimesBody(deliveryTime, pickupTime));
    expectStatus(response, 204);
}

QCoro::Task<> ProviderDeliveryMuchService::changeCompanyStatus(Provider provider, QString companyId, bool online)
{
    const QString path = QStringLiteral("companies/") + MarketplacePath::segment(companyId) + QLatin1Char('/')
                         + (online ? QStringLiteral("online") : QStringLiteral("offline"));
    co_await useTokenOf(provider);
    const HttpResponse response = co_await patch(path);
    expectStatus(response, 204);
}

QCoro::Task<> ProviderDeliveryMuchService::afterChange(Order order, OrderStatusEnum status)
{
    // Delivery Much already moved; a backend that fails does not undo that, it only marks the
    // order so the poll stops comparing it.
    const Json map = ProviderDispatch::relayMap(order.toJson(), status.name(), order.provider ? order.provider->id : 0);
    // On the board at once: the poll may bring Delivery Much's own word of this move while the
    // save below is still retrying, and its handling must find the order moved, or it prints
    // the confirmation a second time.
    // Marked ahead of the backend while the save is out, too: a board load landing during its
    // retries would otherwise put the backend's older copy back and pop the order up again.
    Order moved = order;
    moved.status = status;
    moved.backendSaveFailed = true;
    ordersQueue().moveToEnd(moved);
    std::optional<Order> saved;
    try {
        saved = co_await ProviderDispatch::saveOrder(map, 3, true);
    } catch (const std::exception &) {
    }
    order.backendSaveFailed = !saved;
    order.status = status;
    ordersQueue().moveToEnd(order);
    if (status == OrderStatusEnum::confirmed) {
        try {
            co_await printers().printOrder(order);
        } catch (const std::exception &e) {
            qCWarning(lcApp).noquote() << "impressão do pedido aceito falhou:" << e.what();
        }
    }
}

QCoro::Task<bool> ProviderDeliveryMuchService::handleChangeStatus(Order order, OrderStatusEnum status)
{
    Order queued = ordersQueue().getOrderById(order.id.value_or(0)).value_or(order);
    // Listed from before Delivery Much hears of a confirmation until its receipt is out: a crash
    // after the accept, while the backend save is out, still prints it at the next start (the
    // backend may have taken it, and then nothing shows the board a move to print on).
    const PrintJournal::Hold kept(queued, status == OrderStatusEnum::confirmed);
    switch (status.value()) {
    case OrderStatusEnum::confirmed:
        co_await confirmOrder(queued);
        break;
    case OrderStatusEnum::readyPickup:
    case OrderStatusEnum::dispatched:
        co_await ready(queued, status);
        break;
    case OrderStatusEnum::cancelled: {
        LoadingOverlay::hide();
        std::optional<QString> text;
        if (auto *prompt = CancellationPrompt::installed())
            text = co_await prompt->reasonText();
        if (!text)
            co_return false;
        LoadingOverlay::show(QStringLiteral("Alterando o status do pedido..."));
        co_await requestCancellation(queued, *text);
        break;
    }
    default:
        co_return false;
    }
    co_await afterChange(queued, status);
    co_return true;
}
