#include "marketplace_router.h"

#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "provider_delivery_much_service.h"
#include "provider_ifood_service.h"
#include "repositories/global_state.h"
#include "services/order_service.h"
#include "services/provider_service.h"
#include "token_refresh_flight.h"

#include <QSet>
#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {
// A token stays in use until 30 s past its recorded expiry (which iFood refreshes already put
// 30 s early), so it is used right to the end of its lifetime.
bool opsTokenUsable(const Provider &provider)
{
    return provider.token && provider.tokenExpiration && *provider.tokenExpiration >= AppClock::now().addSecs(-30);
}

std::shared_ptr<Provider> opsListedConnection(qint64 id)
{
    const auto &user = currentUser().value();
    if (!user)
        return nullptr;
    for (const auto &entry : user->providers) {
        if (entry && entry->id == id)
            return entry;
    }
    return nullptr;
}

void opsCopyToken(Provider &to, const Provider &from)
{
    to.token = from.token;
    to.tokenExpiration = from.tokenExpiration;
    to.refreshToken = from.refreshToken;
}

MarketplaceRouter::TokenKeeper &opsTokenKeeper()
{
    static MarketplaceRouter::TokenKeeper keeper;
    return keeper;
}

QCoro::Task<> opsWriteTokenBack(Provider provider)
{
    ProviderService service;
    co_await service.update(std::move(provider));
}

TokenRefreshFlight::Refresh opsRefreshOf(const Provider &provider)
{
    return [snapshot = provider]() { return MarketplaceRouter::refreshToken(snapshot); };
}

// iFood event ids are unique; a Delivery Much event takes its order's id, so each later state of
// the same order must count as new.
QString opsSeenKey(const Event &event)
{
    if (event.provider.provider == ProviderEnum::deliverymuch)
        return event.id + QLatin1Char('|') + event.type.name();
    return event.id;
}

// The ids of eventsQueue, kept across polls: the history grows all day and a poll must not walk
// it. Built again only when the queue was changed elsewhere (emptied at sign-out, refilled).
struct OpsSeenIndex {
    QSet<QString> ids;
    qsizetype size = -1;
};

OpsSeenIndex &opsSeenIndex()
{
    static OpsSeenIndex index;
    return index;
}

QSet<QString> &opsSeenIds(const QList<Event> &queue)
{
    OpsSeenIndex &index = opsSeenIndex();
    const bool current = index.size == queue.size()
                         && (queue.isEmpty()
                             || (index.ids.contains(opsSeenKey(queue.first())) && index.ids.contains(opsSeenKey(queue.last()))));
    if (!current) {
        index.ids.clear();
        for (const auto &event : queue)
            index.ids.insert(opsSeenKey(event));
        index.size = queue.size();
    }
    return index.ids;
}

MarketplaceRouter::BeforeAcknowledge &opsBeforeAcknowledge()
{
    static MarketplaceRouter::BeforeAcknowledge hook;
    return hook;
}

void opsSortNewestFirst(QList<Event> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.createdAt > b.createdAt; });
}
} // namespace

QCoro::Task<Provider> MarketplaceRouter::freshConnection(Provider provider)
{
    // Orders and events carry copies of the connection; the list holds the latest token.
    if (const auto listed = opsListedConnection(provider.id); listed && !opsTokenUsable(provider) && opsTokenUsable(*listed))
        opsCopyToken(provider, *listed);
    if (opsTokenUsable(provider))
        co_return provider;

    const qint64 id = provider.id;
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    TokenRefreshFlight::Refresh refresh = opsRefreshOf(provider);
    const Provider refreshed = co_await TokenRefreshFlight::share(id, std::move(refresh));
    opsCopyToken(provider, refreshed);
    if (const TokenKeeper &keeper = opsTokenKeeper())
        keeper(refreshed);
    co_return provider;
}

void MarketplaceRouter::setTokenKeeper(TokenKeeper keeper) { opsTokenKeeper() = std::move(keeper); }

void MarketplaceRouter::setBeforeAcknowledge(BeforeAcknowledge hook) { opsBeforeAcknowledge() = std::move(hook); }

void MarketplaceRouter::keepBeforeAcknowledging(const QList<Event> &events)
{
    const BeforeAcknowledge &hook = opsBeforeAcknowledge();
    if (!hook)
        return;
    // Only what the queue does not hold already: those are handled or journalled by now.
    const QSet<QString> &seen = opsSeenIds(eventsQueue().value());
    QList<Event> fresh;
    for (const Event &event : events) {
        if (!seen.contains(opsSeenKey(event)))
            fresh << event;
    }
    if (!fresh.isEmpty() && !hook(fresh))
        throw LocalError(QStringLiteral("Os eventos não puderam ser guardados; nada foi confirmado ao marketplace."));
}

QCoro::Task<QList<Event>> MarketplaceRouter::poll(Provider provider)
{
    QList<Event> events;
    // Delivery Much is polled only where the backend asked this device to.
    if (provider.provider == ProviderEnum::ifood) {
        ProviderIfoodService service;
        events = co_await service.poll(std::move(provider));
    } else if (provider.provider == ProviderEnum::deliverymuch && provider.shouldPoll) {
        ProviderDeliveryMuchService service;
        events = co_await service.poll(std::move(provider));
    } else {
        co_return events;
    }
    opsSortNewestFirst(events);

    // Read the queue after the poll: another poll may have added events meanwhile.
    QSet<QString> &seen = opsSeenIds(eventsQueue().value());
    QList<Event> kept;
    for (const auto &event : events) {
        if (seen.contains(opsSeenKey(event)))
            continue;
        seen.insert(opsSeenKey(event));
        kept << event;
    }
    co_return kept;
}

void MarketplaceRouter::noteEventsQueued()
{
    opsSeenIndex().size = eventsQueue().value().size();
}

QCoro::Task<Provider> MarketplaceRouter::refreshToken(Provider provider)
{
    if (provider.provider != ProviderEnum::ifood)
        co_return provider;
    ProviderIfoodService service;
    Provider refreshed = co_await service.refreshToken(std::move(provider));
    // The new token is ours already; the backend copy is a courtesy that may fail.
    runDetached(opsWriteTokenBack(refreshed), QStringLiteral("gravar o token da conexão"));
    co_return refreshed;
}

QCoro::Task<std::optional<Order>> MarketplaceRouter::getOrder(Provider provider, Event event)
{
    Json map;
    if (provider.provider == ProviderEnum::ifood) {
        ProviderIfoodService service;
        map = co_await service.getOrder(provider, event);
    } else {
        map = relayMap(event.payload, event.type.name(), provider.id);
    }
    co_return co_await saveOrder(std::move(map));
}

QCoro::Task<std::optional<Order>> MarketplaceRouter::saveOrder(Json map, int tries, bool silent)
{
    for (;;) {
        std::exception_ptr failure;
        try {
            OrderService service;
            co_return co_await service.store(map);
        } catch (...) {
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

Json MarketplaceRouter::relayMap(const Json &data, const QString &status, qint64 providerId, const Json *event)
{
    Json map = Json::object();
    map["data"] = data;
    map["status"] = JsonRead::toStd(status);
    if (event)
        map["event"] = *event;
    map["provider_id"] = providerId;
    return map;
}

Json MarketplaceRouter::getAuthData(const Provider &provider, const Json &value)
{
    if (provider.provider == ProviderEnum::ifood) {
        Json out = Json::object();
        out["code"] = value;
        return out;
    }
    return value;
}
