#include "provider_relay_service.h"

#include "marketplace_router.h"

#include <stdexcept>

namespace {
const QList<RelayMarketplace> &relayMarketplaces()
{
    // Static, because the services keep a pointer to their row and RelayMarketplace::of hands out
    // references. The last row does not put the reason on the order and has a failure title of its
    // own.
    static const QList<RelayMarketplace> table{
        {ProviderEnum::anotaai, true, std::nullopt},
        {ProviderEnum::uairango, true, std::nullopt},
        {ProviderEnum::maisdelivery, true, std::nullopt},
        {ProviderEnum::aipede, false, QStringLiteral("Erro ao alterar o status do pedido, tente novamente")},
    };
    return table;
}

} // namespace

bool RelayMarketplace::isRelayed(ProviderEnum provider)
{
    for (const auto &m : relayMarketplaces()) {
        if (m.provider == provider)
            return true;
    }
    return false;
}

// Unlike isRelayed, throws for a provider without a row, so building a ProviderRelayService for
// the storefront or iFood fails in the constructor.
const RelayMarketplace &RelayMarketplace::of(ProviderEnum provider)
{
    for (const auto &m : relayMarketplaces()) {
        if (m.provider == provider)
            return m;
    }
    throw std::invalid_argument("marketplace sem repasse pelo backend: " + provider.name().toStdString());
}

ProviderRelayService::ProviderRelayService(ProviderEnum provider)
    : BaseService(), m_marketplace(&RelayMarketplace::of(provider))
{
}

Json ProviderRelayService::relayMap(const Order &order, OrderStatusEnum status)
{
    return MarketplaceRouter::relayMap(order.toJson(), status.name(), order.provider ? order.provider->id : 0);
}

QCoro::Task<void> ProviderRelayService::changeStatus(Order order, OrderStatusEnum status)
{
    // One attempt, loud: the operator is waiting and retries by pressing again.
    co_await MarketplaceRouter::saveOrder(relayMap(order, status), 0, false);
}

QCoro::Task<Order> ProviderRelayService::requestCancellation(Order order, std::optional<QString> reason)
{
    // Written on a copy: when the backend refuses, the board keeps the order exactly as it was.
    if (m_marketplace->sendsCancellationReason && reason)
        order.cancellationReason = reason;
    co_await MarketplaceRouter::saveOrder(relayMap(order, OrderStatusEnum::cancelled), 0, false);
    order.status = OrderStatusEnum::cancelled;
    co_return order;
}
