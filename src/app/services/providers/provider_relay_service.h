#pragma once

#include "models/enums/order_status_enum.h"
#include "models/enums/provider_enum.h"
#include "models/order.h"
#include "services/base_service.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// What sets one backend-relayed marketplace apart from the others. The client code is shared;
// only this record differs.
struct RelayMarketplace {
    ProviderEnum provider;
    // AiPede asks for a reason like the others but its relay takes none: the order goes as it is.
    bool sendsCancellationReason = true;
    // When set, every failure shows this one title without a description; otherwise the standard
    // error notice for CustomException and a generic one for anything else.
    std::optional<QString> failureTitle;

    // The relayed marketplaces: aipede, anotaai, uairango, maisdelivery.
    static bool isRelayed(ProviderEnum provider);
    // Throws std::invalid_argument for a marketplace that is not relayed.
    static const RelayMarketplace &of(ProviderEnum provider);
};

// Client of a marketplace that the backend relays (Anota AI, UaiRango, Mais Delivery, AiPede).
// Nothing goes to the marketplace itself: a status change is a relay map posted to the backend,
// which forwards it.
class ProviderRelayService : public BaseService
{
public:
    // Throws std::invalid_argument for a marketplace that is not relayed.
    explicit ProviderRelayService(ProviderEnum provider);

    const RelayMarketplace &marketplace() const { return *m_marketplace; }

    // One relay attempt with the new status. Throws when the backend refuses.
    QCoro::Task<void> changeStatus(Order order, OrderStatusEnum status);
    // One relay attempt with status "cancelled" (and the reason where the marketplace takes one).
    // Gives the order as sent, for the board; throws when the backend refuses.
    QCoro::Task<Order> requestCancellation(Order order, std::optional<QString> reason);

    // The body posted for a move: data, status (the enumeration name), provider_id.
    static Json relayMap(const Order &order, OrderStatusEnum status);

private:
    const RelayMarketplace *m_marketplace;
};
