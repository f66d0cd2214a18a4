// The status workflow's operations that read the session or reach the screen and the network.
#include "core/errors.h"
#include "core/log.h"
#include "core/timing.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "models/order.h"
#include "provider_dispatch.h"
#include "provider_ops.h"
#include "repositories/global_state.h"

QList<OrderStatusEnum> Order::statusesAvailable() const
{
    const auto user = currentUser().value();
    return statusesAvailable(user.get());
}

QList<OrderStatusEnum> Order::statusesNoCard() const
{
    const auto user = currentUser().value();
    return statusesNoCard(user.get());
}

namespace {
// The connection as the session holds it: its token may be newer than the order's copy.
Provider changeStatusConnection(const Provider &fromOrder)
{
    if (const auto user = currentUser().value()) {
        for (const auto &p : user->providers) {
            if (p && p->id == fromOrder.id)
                return *p;
        }
    }
    return fromOrder;
}
} // namespace

QCoro::Task<bool> Order::changeStatus(OrderStatusEnum newStatus) const
{
    // Copied before the first wait: the caller's record may be replaced meanwhile.
    const Order order = *this;
    const bool ifood = order.providerEnum() == ProviderEnum::ifood;
    LoadingOverlay::show(QStringLiteral("Alterando o status do pedido..."));
    try {
        if (!co_await ProviderDispatch::changeStatus(order, newStatus)) {
            LoadingOverlay::hide();
            co_return false;
        }
        if (order.provider) {
            // Fetch the marketplace's answer now rather than at the next 30 s poll.
            try {
                if (ifood)
                    co_await sleepFor(std::chrono::seconds(2));
                co_await ProviderOps::polling(changeStatusConnection(*order.provider));
            } catch (const std::exception &e) {
                qCInfo(lcHttp) << "consulta após a mudança de status falhou:" << e.what();
            }
        }
        AppToasts::success(ifood ? QStringLiteral("Sua solicitação foi enviada e está sendo processada.")
                                 : QStringLiteral("O status do pedido foi atualizado."));
        LoadingOverlay::hide();
        co_return true;
    } catch (const CustomException &e) {
        LoadingOverlay::hide();
        AppToasts::error(kDefaultErrorTitle, e.message);
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::error(QStringLiteral("Falha na alteração do status do pedido"), QStringLiteral("Tente novamente"));
        qCInfo(lcHttp) << "mudança de status falhou:" << e.what();
    }
    co_return false;
}
