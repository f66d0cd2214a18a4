// The moves an order may make: the per-marketplace graph, who may move, the scheduled-order wait.
// Kept out of order.cpp; pure, so every branch can be checked without a window or a server.
#include "core/timing.h"
#include "enums/provider_enum.h"
#include "order.h"
#include "user.h"

namespace {
using FlowStatus = OrderStatusEnum;

// "R/D": ready for pickup without an address, dispatched with one.
FlowStatus flowReadyOrDispatched(bool hasAddress) { return hasAddress ? FlowStatus::dispatched : FlowStatus::readyPickup; }
// "C/D": concluded without an address, dispatched with one.
FlowStatus flowConcludedOrDispatched(bool hasAddress) { return hasAddress ? FlowStatus::dispatched : FlowStatus::concluded; }

// Each marketplace's partner interface accepts different transitions, hence one graph each.
QList<FlowStatus> flowIfood(FlowStatus status, bool address)
{
    switch (status.value()) {
    case FlowStatus::created: return {FlowStatus::cancelled, FlowStatus::confirmed};
    case FlowStatus::confirmed: return {FlowStatus::finishingPreparation, FlowStatus::cancelled};
    case FlowStatus::finishingPreparation: return {FlowStatus::cancelled, flowReadyOrDispatched(address)};
    case FlowStatus::readyPickup:
    case FlowStatus::dispatched: return {FlowStatus::cancelled};
    default: return {};
    }
}

QList<FlowStatus> flowAiPede(FlowStatus status, bool address)
{
    switch (status.value()) {
    case FlowStatus::created: return {FlowStatus::cancelled, FlowStatus::confirmed};
    case FlowStatus::confirmed:
        if (address)
            return {FlowStatus::findingDeliveryman, FlowStatus::dispatched};
        return {FlowStatus::finishingPreparation, FlowStatus::readyPickup};
    case FlowStatus::finishingPreparation: return {FlowStatus::readyPickup};
    case FlowStatus::findingDeliveryman: return {FlowStatus::dispatched};
    case FlowStatus::readyPickup:
    case FlowStatus::dispatched: return {FlowStatus::concluded};
    default: return {};
    }
}

QList<FlowStatus> flowDeliveryMuch(FlowStatus status, bool address)
{
    switch (status.value()) {
    case FlowStatus::created: return {FlowStatus::cancelled, FlowStatus::confirmed};
    case FlowStatus::confirmed: return {flowReadyOrDispatched(address)};
    default: return {};
    }
}

// Anota AI, UaiRango and Mais Delivery.
QList<FlowStatus> flowRelayed(FlowStatus status, bool address)
{
    switch (status.value()) {
    case FlowStatus::created: return {FlowStatus::cancelled, FlowStatus::confirmed};
    case FlowStatus::confirmed: return {FlowStatus::cancelled, flowReadyOrDispatched(address)};
    case FlowStatus::readyPickup:
    case FlowStatus::dispatched: return {FlowStatus::cancelled, FlowStatus::concluded};
    default: return {};
    }
}

QList<FlowStatus> flowStorefront(FlowStatus status, bool address)
{
    switch (status.value()) {
    case FlowStatus::created: return {FlowStatus::cancelled, FlowStatus::confirmed};
    case FlowStatus::confirmed: return {FlowStatus::finishingPreparation, FlowStatus::cancelled};
    case FlowStatus::finishingPreparation: return {FlowStatus::cancelled, flowReadyOrDispatched(address)};
    case FlowStatus::readyPickup: return {FlowStatus::cancelled, flowConcludedOrDispatched(address)};
    case FlowStatus::dispatched: return {FlowStatus::concluded};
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
        if (status == FlowStatus::cancelled)
            cancel = true;
        else
            moves.append(status);
    }
    if (cancel)
        moves.append(FlowStatus::cancelled);
    return moves;
}

QList<OrderStatusEnum> Order::statusesNoCard(const User *user) const
{
    QList<OrderStatusEnum> moves = statusesAvailable(user);
    moves.removeAll(FlowStatus::cancelled);
    return moves;
}

bool Order::aguardandoPreparo(const QDateTime &now) const
{
    return isScheduled && prepareAt && *prepareAt > now && (status == FlowStatus::created || status == FlowStatus::confirmed);
}

bool Order::aguardandoPreparo() const
{
    return aguardandoPreparo(AppClock::now());
}
