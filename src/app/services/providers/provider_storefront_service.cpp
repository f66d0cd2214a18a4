#include "provider_storefront_service.h"

#include "cancellation_prompt.h"
#include "core/run_detached.h"
#include "helpers/loading_overlay.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "repositories/global_state.h"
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
    const PrintJournal::Hold kept(order, status == OrderStatusEnum::confirmed);
    OrderService service;
    const bool moved = co_await service.changeStorefrontStatus(order, status);
    // Confirmed at the counter prints at once, as on every other marketplace: nothing else
    // prints a storefront order (its broadcast only updates the board).
    if (moved && status == OrderStatusEnum::confirmed) {
        Order printed = order.id ? ordersQueue().getOrderById(*order.id).value_or(order) : order;
        printed.status = status;
        runDetached(printers().printOrder(printed), QStringLiteral("impressão do pedido confirmado"));
    }
    co_return moved;
}
