#include "provider_ops.h"

#include "core/errors.h"
#include "core/timing.h"
#include "provider_dispatch.h"
#include "repositories/global_state.h"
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

// Puts the refreshed values in the user's list: the shared object is kept (every holder sees the
// new token) and moved to the end; no change is announced.
void opsStoreInConnectionList(const Provider &refreshed)
{
    const auto &user = currentUser().value();
    if (!user)
        return;
    std::shared_ptr<Provider> kept = opsListedConnection(refreshed.id);
    if (!kept)
        kept = std::make_shared<Provider>(refreshed);
    opsCopyToken(*kept, refreshed);
    user->providers.removeIf([&](const std::shared_ptr<Provider> &entry) { return !entry || entry->id == refreshed.id; });
    user->providers.append(kept);
}

TokenRefreshFlight::Refresh opsRefreshOf(const Provider &provider)
{
    return [snapshot = provider]() { return ProviderDispatch::refreshToken(snapshot); };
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

ProviderOps::BeforeAcknowledge &opsBeforeAcknowledge()
{
    static ProviderOps::BeforeAcknowledge hook;
    return hook;
}

void opsSortNewestFirst(QList<Event> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.createdAt > b.createdAt; });
}
} // namespace

QCoro::Task<QString> ProviderOps::getToken(Provider &provider)
{
    // Orders and events carry copies of the connection; the list holds the latest token.
    if (const auto listed = opsListedConnection(provider.id); listed && !opsTokenUsable(provider) && opsTokenUsable(*listed))
        opsCopyToken(provider, *listed);
    if (opsTokenUsable(provider)) {
        // A copy: GCC 12 moves from the expression of a co_return, which would empty the caller's token.
        const QString token = *provider.token;
        co_return token;
    }

    const qint64 id = provider.id;
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    TokenRefreshFlight::Refresh refresh = opsRefreshOf(provider);
    const Provider refreshed = co_await TokenRefreshFlight::share(id, std::move(refresh));
    opsCopyToken(provider, refreshed);
    opsStoreInConnectionList(refreshed);
    co_return provider.token.value_or(QString());
}

void ProviderOps::setBeforeAcknowledge(BeforeAcknowledge hook) { opsBeforeAcknowledge() = std::move(hook); }

void ProviderOps::keepBeforeAcknowledging(const QList<Event> &events)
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

QCoro::Task<QList<Event>> ProviderOps::polling(Provider provider)
{
    // Delivery Much is polled only where the backend asked this device to.
    const bool polled = provider.provider == ProviderEnum::ifood
                        || (provider.provider == ProviderEnum::deliverymuch && provider.shouldPoll);
    if (!polled)
        co_return QList<Event>{};

    QList<Event> events = co_await ProviderDispatch::poll(provider);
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
    if (kept.isEmpty())
        co_return kept;
    // Taken out of the notifier so the whole history is not copied at every poll.
    QList<Event> queue = std::move(eventsQueue().mutableValue());
    queue.append(kept);
    opsSortNewestFirst(queue);
    eventsQueue().setValue(std::move(queue));
    opsSeenIndex().size = eventsQueue().value().size();
    co_return kept;
}

QCoro::Task<std::optional<Order>> ProviderOps::getOrder(Provider provider, Event event)
{
    return ProviderDispatch::getOrder(std::move(provider), std::move(event));
}

Json ProviderOps::getAuthData(const Provider &provider, const Json &value)
{
    if (provider.provider == ProviderEnum::ifood) {
        Json out = Json::object();
        out["code"] = value;
        return out;
    }
    return value;
}
