#include "provider_storefront_service.h"

#include "cancellation_prompt.h"
#include "helpers/loading_overlay.h"
#include "services/order_service.h"

QCoro::Task<bool> ProviderStorefrontService::handleChangeStatus(Order order, OrderStatusEnum status)
{
    if (status == OrderStatusEnum::cancelled) {
        // The dialog needs the window; the overlay would sit on top of it.
        LoadingOverlay::hide();
        CancellationPrompt *prompt = CancellationPrompt::installed();
        if (!prompt || !co_await prompt->storefrontCancellation(order))
            co_return false;
        LoadingOverlay::show(QStringLiteral("Cancelando o pedido..."));
    }
    OrderService service;
    co_return co_await service.changeStorefrontStatus(order, status);
}
