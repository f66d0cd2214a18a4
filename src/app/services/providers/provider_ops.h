#pragma once

#include "core/json_read.h"
#include "models/event.h"
#include "models/order.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What a connection does over the network. Kept apart from the Provider record so the record
// stays free of I/O.
namespace ProviderOps {

// A usable access token: the current one while it is at most 30 s past its expiry, otherwise a
// refreshed one. Callers that find the same connection stale at once share one refresh. Updates
// `provider` and the signed-in user's connection list; on failure both keep their old values.
QCoro::Task<QString> getToken(Provider &provider);
// Polls an iFood connection (and a Delivery Much one marked shouldPoll); new events are added to
// eventsQueue, newest first, and returned. Events seen before are dropped by id.
QCoro::Task<QList<Event>> polling(Provider provider);
// The backend's order for an event of this connection.
QCoro::Task<std::optional<Order>> getOrder(Provider provider, Event event);
// The one gate in front of every acknowledgement to a marketplace: the poll's events that are new
// go to their keeper (the intake's journal) first, and the caller acknowledges only when this
// returns. When the keeper cannot keep them it throws LocalError: the poll fails, nothing is
// acknowledged, and the marketplace delivers the events again on a later poll. With no keeper
// (no intake running) there is nothing to keep them in and they pass.
using BeforeAcknowledge = std::function<bool(const QList<Event> &)>;
void setBeforeAcknowledge(BeforeAcknowledge hook);
void keepBeforeAcknowledging(const QList<Event> &events);
// Body of the sign-in confirmation: {code} for iFood, a copy of the map for the others.
Json getAuthData(const Provider &provider, const Json &value);

} // namespace ProviderOps
