#include "provider_relay_service.h"

#include "cancellation_prompt.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "provider_dispatch.h"
#include "repositories/global_state.h"

#include <stdexcept>

namespace {
const QString kRelayOverlayText = QStringLiteral("Alterando o status do pedido...");

const QList<RelayMarketplace> &relayMarketplaces()
{
    static const QList<RelayMarketplace> table{
        {ProviderEnum::anotaai, true, std::nullopt},
        {ProviderEnum::uairango, true, std::nullopt},
        {ProviderEnum::maisdelivery, true, std::nullopt},
        {ProviderEnum::aipede, false, QStringLiteral("Erro ao alterar o status do pedido, tente novamente")},
    };
    return table;
}

// The order as the backend now has it, last on the board.
void relayPublish(Order order, OrderStatusEnum status)
{
    order.status = status;
    ordersQueue().moveToEnd(order);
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
    return ProviderDispatch::relayMap(order.toJson(), status.name(), order.provider ? order.provider->id : 0);
}

QCoro::Task<bool> ProviderRelayService::handleChangeStatus(Order order, OrderStatusEnum status)
{
    const RelayMarketplace marketplace = *m_marketplace;
    const std::optional<Order> queued = ordersQueue().getOrderById(order.id.value_or(0));
    LoadingOverlay::show(kRelayOverlayText);
    try {
        if (status == OrderStatusEnum::cancelled) {
            LoadingOverlay::hide();
            CancellationPrompt *prompt = CancellationPrompt::installed();
            std::optional<QString> reason;
            if (prompt)
                reason = co_await prompt->reasonText();
            if (!reason || reason->trimmed().isEmpty()) {
                LoadingOverlay::hide();
                co_return false;
            }
            LoadingOverlay::show(kRelayOverlayText);
            co_await requestCancellation(queued.value_or(order), *reason);
        } else {
            co_await changeStatus(order, status);
        }
        LoadingOverlay::hide();
        co_return true;
    } catch (const std::exception &error) {
        if (marketplace.failureTitle) {
            AppToasts::error(*marketplace.failureTitle);
        } else if (const auto *custom = dynamic_cast<const CustomException *>(&error)) {
            AppToasts::error(kDefaultErrorTitle, custom->message);
        } else {
            AppToasts::error(QStringLiteral("Falha ao alterar o status do pedido"), QStringLiteral("Tente novamente"));
        }
        qCInfo(lcHttp).noquote() << "repasse de status falhou:" << error.what();
    }
    LoadingOverlay::hide();
    co_return false;
}

QCoro::Task<void> ProviderRelayService::changeStatus(Order order, OrderStatusEnum status)
{
    const PrintJournal::Hold kept(order, status == OrderStatusEnum::confirmed);
    // One attempt, loud: the operator is waiting and retries by pressing again.
    co_await ProviderDispatch::saveOrder(relayMap(order, status), 0, false);
    // The backend has the change; what follows is local and must not turn it into a failure.
    try {
        relayPublish(order, status);
        if (status == OrderStatusEnum::confirmed) {
            order.status = status;
            runDetached(printers().printOrder(order), QStringLiteral("impressão do pedido confirmado"));
        }
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "pedido repassado, mas a fila local não mudou:" << e.what();
    }
}

QCoro::Task<void> ProviderRelayService::requestCancellation(Order order, std::optional<QString> reason)
{
    // Written on a copy: when the backend refuses, the board keeps the order exactly as it was.
    if (m_marketplace->sendsCancellationReason && reason)
        order.cancellationReason = reason;
    co_await ProviderDispatch::saveOrder(relayMap(order, OrderStatusEnum::cancelled), 0, false);
    try {
        relayPublish(order, OrderStatusEnum::cancelled);
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "cancelamento repassado, mas a fila local não mudou:" << e.what();
    }
}
