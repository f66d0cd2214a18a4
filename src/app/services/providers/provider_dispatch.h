#pragma once

#include "core/json_read.h"
#include "models/enums/order_status_enum.h"
#include "models/event.h"
#include "models/order.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// The one place where each marketplace operation is routed by ProviderEnum.
namespace ProviderDispatch {

// iFood and Delivery Much polls; the relayed marketplaces and the storefront give no events.
QCoro::Task<QList<Event>> poll(Provider provider);
// iFood refreshes and writes the new token to the backend in the background; everyone else
// hands the connection back unchanged. Throws when the refresh fails.
QCoro::Task<Provider> refreshToken(Provider provider);
// The backend's order for an event, or none when it could not be stored.
QCoro::Task<std::optional<Order>> getOrder(Provider provider, Event event);
// Moves an order on its marketplace. False when the operator gave up or the move does not exist.
QCoro::Task<bool> changeStatus(Order order, OrderStatusEnum status);

// Stores a relay map on the backend, trying again 5 s later up to `tries` more times. After the
// last try a silent save gives none, a loud one throws the last failure.
QCoro::Task<std::optional<Order>> saveOrder(Json map, int tries = 3, bool silent = true);

// {data, status, provider_id} (+ event for iFood): what the backend turns into an order.
Json relayMap(const Json &data, const QString &status, qint64 providerId, const Json *event = nullptr);

} // namespace ProviderDispatch
