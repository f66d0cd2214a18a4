// The moves an order may make: the per-marketplace graph, who may move, the scheduled-order wait.
// Kept out of order.cpp; pure, so every branch can be checked without a window or a server.
#include "core/timing.h"
#include "enums/provider_enum.h"
#include "order.h"
#include "user.h"

namespace {
using S = OrderStatusEnum;

// "R/D": ready for pickup without an address, dispatched with one.
S flowReadyOrDispatched(bool hasAddress) { return hasAddress ? S::dispatched : S::readyPickup; }
// "C/D": concluded without an address, dispatched with one.
S flowConcludedOrDispatched(bool hasAddress) { return hasAddress ? S::dispatched : S::concluded; }

// Each marketplace's partner interface accepts different transitions, hence one graph each.
QList<S> flowIfood(S status, bool address)
{
    switch (status.value()) {
    case S::created: return {S::cancelled, S::confirmed};
    case S::confirmed: return {S::finishingPreparation, S::cancelled};
    case S::finishingPreparation: return {S::cancelled, flowReadyOrDispatched(address)};
    case S::readyPickup:
    case S::dispatched: return {S::cancelled};
    default: return {};
    }
}

QList<S> flowAiPede(S status, bool address)
{
    switch (status.value()) {
    case S::created: return {S::cancelled, S::confirmed};
    case S::confirmed:
        if (address)
            return {S::findingDeliveryman, S::dispatched};
        return {S::finishingPreparation, S::readyPickup};
    case S::finishingPreparation: return {S::readyPickup};
    case S::findingDeliveryman: return {S::dispatched};
    case S::readyPickup:
    case S::dispatched: return {S::concluded};
    default: return {};
    }
}

QList<S> flowDeliveryMuch(S status, bool address)
{
    switch (status.value()) {
    case S::created: return {S::cancelled, S::confirmed};
    case S::confirmed: return {flowReadyOrDispatched(address)};
    default: return {};
    }
}

// Anota AI, UaiRango and Mais Delivery.
QList<S> flowRelayed(S status, bool address)
{
    switch (status.value()) {
    case S::created: return {S::cancelled, S::confirmed};
    case S::confirmed: return {S::cancelled, flowReadyOrDispatched(address)};
    case S::readyPickup:
    case S::dispatched: return {S::cancelled, S::concluded};
    default: return {};
    }
}

QList<S> flowStorefront(S status, bool address)
{
    switch (status.value()) {
    case S::created: return {S::cancelled, S::confirmed};
    case S::confirmed: return {S::finishingPreparation, S::cancelled};
    case S::finishingPreparation: return {S::cancelled, flowReadyOrDispatched(address)};
    case S::readyPickup: return {S::cancelled, flowConcludedOrDispatched(address)};
    case S::dispatched: return {S::concluded};
    default: return {};
    }
}
} // namespace

QList<OrderStatusEnum> ProviderEnum::statusesAvailable(const Order &order) const
{
    const bool address = order.deliveryAddress.has_value();
    switch (m_value) {
    case ifood: return flowIfood(order.status, address);
    case aipede: return flowAiPede(order.status, address);
    case deliverymuch: return flowDeliveryMuch(order.status, address);
    case anotaai:
    case uairango:
    case maisdelivery: return flowRelayed(order.status, address);
    case storefront: return flowStorefront(order.status, address);
    }
    return {};
}

QList<OrderStatusEnum> Order::statusesAvailable(const User *user) const
{
    // The backend's word on this order outranks the user's role.
    const bool allowed = canChangeStatus ? *canChangeStatus : (user && user->pode(Permissao::alterarStatus));
    if (!allowed)
        return {};
    QList<OrderStatusEnum> moves;
    bool cancel = false;
    for (const auto status : providerEnum().statusesAvailable(*this)) {
        if (status == S::cancelled)
            cancel = true;
        else
            moves.append(status);
    }
    if (cancel)
        moves.append(S::cancelled);
    return moves;
}

QList<OrderStatusEnum> Order::statusesNoCard(const User *user) const
{
    QList<OrderStatusEnum> moves = statusesAvailable(user);
    moves.removeAll(S::cancelled);
    return moves;
}

bool Order::aguardandoPreparo(const QDateTime &now) const
{
    return isScheduled && prepareAt && *prepareAt > now && (status == S::created || status == S::confirmed);
}

bool Order::aguardandoPreparo() const
{
    return aguardandoPreparo(AppClock::now());
}
