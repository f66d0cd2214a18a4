/*
 * Routes a marketplace operation to the service for the provider and holds the shared way of
 * storing an order on the backend. getOrder turns an event into a relay map, which saveOrder sends
 * through OrderService with retries; ProviderRelayService uses the same two helpers for its status
 * changes. No state is kept between calls: the services are built inside the coroutine that awaits
 * them.
 */
#include "provider_dispatch.h"

#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "provider_delivery_much_service.h"
#include "provider_ifood_service.h"
#include "provider_relay_service.h"
#include "provider_storefront_service.h"
#include "services/order_service.h"
#include "services/provider_service.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
// Owns its provider and service by value, since it can run on after refreshToken has returned and
// its locals are gone.
QCoro::Task<> dispatchWriteTokenBack(Provider provider)
{
    ProviderService service;
    co_await service.update(std::move(provider));
}

// The relayed marketplaces go through the backend's relay, the storefront through its own endpoint.
QCoro::Task<bool> changeRelayedStatus(Order order, OrderStatusEnum status)
{
    const ProviderEnum marketplace = order.providerEnum();
    if (marketplace == ProviderEnum::storefront)
        co_return co_await ProviderStorefrontService::handleChangeStatus(std::move(order), status);
    ProviderRelayService service(marketplace);
    co_return co_await service.handleChangeStatus(std::move(order), status);
}
} // namespace

Json ProviderDispatch::relayMap(const Json &data, const QString &status, qint64 providerId, const Json *event)
{
    Json map = Json::object();
    map["data"] = data;
    map["status"] = JsonRead::toStd(status);
    if (event)
        map["event"] = *event;
    map["provider_id"] = providerId;
    return map;
}

QCoro::Task<QList<Event>> ProviderDispatch::poll(Provider provider)
{
    switch (provider.provider.value()) {
    case ProviderEnum::ifood: {
        // The service must outlive the request, hence co_return co_await: handing back the task
        // itself would destroy the service while the call is still running.
        ProviderIfoodService service;
        co_return co_await service.poll(std::move(provider));
    }
    case ProviderEnum::deliverymuch: {
        ProviderDeliveryMuchService service;
        co_return co_await service.poll(std::move(provider));
    }
    default:
        co_return QList<Event>{};
    }
}

QCoro::Task<Provider> ProviderDispatch::refreshToken(Provider provider)
{
    if (provider.provider != ProviderEnum::ifood)
        co_return provider;
    ProviderIfoodService service;
    Provider refreshed = co_await service.refreshToken(std::move(provider));
    // The new token is ours already; the backend copy is a courtesy that may fail.
    runDetached(dispatchWriteTokenBack(refreshed), QStringLiteral("gravar o token da conexão"));
    co_return refreshed;
}

QCoro::Task<std::optional<Order>> ProviderDispatch::getOrder(Provider provider, Event event)
{
    Json map;
    if (provider.provider == ProviderEnum::ifood) {
        ProviderIfoodService service;
        // A failed fetch throws from here at once; the retries and the silent nullopt of saveOrder
        // cover the storing alone.
        map = co_await service.getOrder(provider, event);
    } else {
        map = relayMap(event.payload, event.type.name(), provider.id);
    }
    co_return co_await saveOrder(std::move(map));
}

QCoro::Task<std::optional<Order>> ProviderDispatch::saveOrder(Json map, int tries, bool silent)
{
    // With tries = 3 the attempts come at about 0, 5, 10 and 15 s plus request time, and the
    // fourth failure ends the loop. With tries = 0 there is one attempt and no wait.
    for (;;) {
        std::exception_ptr failure;
        try {
            OrderService service;
            co_return co_await service.store(map);
        } catch (...) {
            // Carried out of the handler because C++ forbids co_await inside a catch block, and
            // the wait below needs one.
            failure = std::current_exception();
        }
        if (tries <= 0) {
            if (silent)
                co_return std::nullopt;
            std::rethrow_exception(failure);
        }
        co_await sleepFor(5s);
        --tries;
    }
}

QCoro::Task<bool> ProviderDispatch::changeStatus(Order order, OrderStatusEnum status)
{
    switch (order.providerEnum().value()) {
    case ProviderEnum::ifood: {
        ProviderIfoodService service;
        co_return co_await service.handleChangeStatus(std::move(order), status);
    }
    case ProviderEnum::deliverymuch: {
        ProviderDeliveryMuchService service;
        co_return co_await service.handleChangeStatus(std::move(order), status);
    }
    default:
        co_return co_await changeRelayedStatus(std::move(order), status);
    }
}
