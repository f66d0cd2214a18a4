#pragma once

#include "core/json_read.h"
#include "models/enums/order_status_enum.h"
#include "models/event.h"
#include "models/order.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The one place where each marketplace operation is routed by ProviderEnum. Kept apart from the
// Provider record so the record stays free of I/O. Nothing here writes the session's lists: what
// a call learns (new events, a refreshed token) goes back to its caller or to the keeper a
// controller installed.
namespace MarketplaceRouter {

// The connection with a usable access token: the current one while it is at most 30 s past its
// expiry, otherwise a refreshed one. Callers that find the same connection stale at once share
// one refresh. A refresh goes to the token keeper; on failure it throws and nothing changes.
QCoro::Task<Provider> freshConnection(Provider provider);
// Who stores a refreshed connection in the session (the user's connection list). Without one the
// refreshed values only go back to the caller.
using TokenKeeper = std::function<void(const Provider &)>;
void setTokenKeeper(TokenKeeper keeper);

// Polls an iFood connection (and a Delivery Much one marked shouldPoll). Gives the events not
// seen before (by id), newest first; the caller adds them to eventsQueue and then calls
// noteEventsQueued. Events of the connection kinds that are not polled give none.
QCoro::Task<QList<Event>> poll(Provider provider);
// The events queue now holds what the last poll gave: the seen index follows it without a walk.
void noteEventsQueued();

// The one gate in front of every acknowledgement to a marketplace: the poll's events that are new
// go to their keeper (the intake's journal) first, and the caller acknowledges only when this
// returns. When the keeper cannot keep them it throws LocalError: the poll fails, nothing is
// acknowledged, and the marketplace delivers the events again on a later poll. With no keeper
// (no intake running) there is nothing to keep them in and they pass.
using BeforeAcknowledge = std::function<bool(const QList<Event> &)>;
void setBeforeAcknowledge(BeforeAcknowledge hook);
void keepBeforeAcknowledging(const QList<Event> &events);

// iFood refreshes and writes the new token to the backend in the background; everyone else
// hands the connection back unchanged. Throws when the refresh fails.
QCoro::Task<Provider> refreshToken(Provider provider);
// The backend's order for an event of this connection, or none when it could not be stored.
QCoro::Task<std::optional<Order>> getOrder(Provider provider, Event event);
// Stores a relay map on the backend, trying again 5 s later up to `tries` more times. After the
// last try a silent save gives none, a loud one throws the last failure.
QCoro::Task<std::optional<Order>> saveOrder(Json map, int tries = 3, bool silent = true);

// {data, status, provider_id} (+ event for iFood): what the backend turns into an order.
Json relayMap(const Json &data, const QString &status, qint64 providerId, const Json *event = nullptr);
// Body of the sign-in confirmation: {code} for iFood, a copy of the map for the others.
Json getAuthData(const Provider &provider, const Json &value);

} // namespace MarketplaceRouter
