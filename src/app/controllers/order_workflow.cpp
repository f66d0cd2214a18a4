#include "order_workflow.h"

#include "controllers/cancellation_prompt.h"
#include "controllers/order_intake.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "repositories/global_state.h"
#include "services/order_service.h"
#include "services/providers/marketplace_router.h"
#include "services/providers/provider_delivery_much_service.h"
#include "services/providers/provider_ifood_service.h"
#include "services/providers/provider_relay_service.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
OrderWorkflow::Print &workflowPrint()
{
    static OrderWorkflow::Print print;
    return print;
}

Order workflowBoardCopy(const Order &order)
{
    return ordersQueue().getOrderById(order.id.value_or(0)).value_or(order);
}

void workflowPublish(Order order, OrderStatusEnum status)
{
    order.status = status;
    ordersQueue().moveToEnd(order);
}

// The board's progress mark: set while iFood has the move and its event has not come back.
void workflowMark(Order &order, std::optional<QDateTime> mark)
{
    order.statusChangeStartedAt = std::move(mark);
    ordersQueue().moveToEnd(order);
}

// The connection as the session holds it: its token may be newer than the order's copy.
Provider workflowConnection(const Provider &fromOrder)
{
    if (const auto user = currentUser().value()) {
        for (const auto &p : user->providers) {
            if (p && p->id == fromOrder.id)
                return *p;
        }
    }
    return fromOrder;
}

// iFood moves the board through its events: the move only sends the call. Its confirmation
// prints when the CFM event comes in.
QCoro::Task<bool> workflowMoveOnIfood(Order order, OrderStatusEnum status)
{
    Order queued = workflowBoardCopy(order);
    workflowMark(queued, AppClock::now());
    ProviderIfoodService service;
    switch (status.value()) {
    case OrderStatusEnum::confirmed:
        co_await service.confirmOrder(queued);
        co_return true;
    case OrderStatusEnum::finishingPreparation:
        co_await service.startPreparation(queued);
        co_return true;
    case OrderStatusEnum::readyPickup:
        co_await service.readyToPickup(queued);
        co_return true;
    case OrderStatusEnum::dispatched:
        co_await service.dispatch(queued);
        co_return true;
    case OrderStatusEnum::cancelled: {
        LoadingOverlay::hide();
        std::optional<IfoodCancelReason> reason;
        if (auto *prompt = CancellationPrompt::installed())
            reason = co_await prompt->ifoodReason(queued);
        if (!reason) {
            Order current = workflowBoardCopy(queued);
            workflowMark(current, std::nullopt);
            co_return false;
        }
        LoadingOverlay::show(OrderWorkflow::overlayText());
        co_await service.requestCancellation(queued, *reason);
        co_return true;
    }
    default:
        workflowMark(queued, std::nullopt);
        co_return false;
    }
}

QCoro::Task<bool> workflowMoveOnDeliveryMuch(Order order, OrderStatusEnum status, std::function<void(Order)> printConfirmed)
{
    Order queued = workflowBoardCopy(order);
    // Listed from before Delivery Much hears of a confirmation until its print is under way: a
    // crash after the accept, while the backend save is out, still prints it at the next start
    // (the backend may have taken it, and then nothing shows the board a move to print on).
    const PrintJournal::Hold kept(queued, status == OrderStatusEnum::confirmed);
    ProviderDeliveryMuchService service;
    switch (status.value()) {
    case OrderStatusEnum::confirmed:
        co_await service.confirmOrder(queued);
        break;
    case OrderStatusEnum::readyPickup:
    case OrderStatusEnum::dispatched:
        co_await service.ready(queued, status);
        break;
    case OrderStatusEnum::cancelled: {
        LoadingOverlay::hide();
        std::optional<QString> text;
        if (auto *prompt = CancellationPrompt::installed())
            text = co_await prompt->reasonText();
        if (!text)
            co_return false;
        LoadingOverlay::show(OrderWorkflow::overlayText());
        co_await service.requestCancellation(queued, *text);
        break;
    }
    default:
        co_return false;
    }

    // Delivery Much already moved; a backend that fails does not undo that, it only marks the
    // order so the poll stops comparing it.
    const Json map =
        MarketplaceRouter::relayMap(queued.toJson(), status.name(), queued.provider ? queued.provider->id : 0);
    // On the board at once: the poll may bring Delivery Much's own word of this move while the
    // save below is still retrying, and its handling must find the order moved, or it prints
    // the confirmation a second time.
    // Marked ahead of the backend while the save is out, too: a board load landing during its
    // retries would otherwise put the backend's older copy back and pop the order up again.
    Order moved = queued;
    moved.status = status;
    moved.backendSaveFailed = true;
    ordersQueue().moveToEnd(moved);
    std::optional<Order> saved;
    try {
        saved = co_await MarketplaceRouter::saveOrder(map, 3, true);
    } catch (const std::exception &) {
    }
    queued.backendSaveFailed = !saved;
    queued.status = status;
    ordersQueue().moveToEnd(queued);
    if (status == OrderStatusEnum::confirmed)
        printConfirmed(queued);
    co_return true;
}

// The storefront order lives on the backend, which has a status endpoint of its own for it.
QCoro::Task<bool> workflowMoveOnStorefront(Order order, OrderStatusEnum status, std::function<void(Order)> printConfirmed)
{
    if (status == OrderStatusEnum::cancelled) {
        // The dialog needs the window; the overlay would sit on top of it.
        LoadingOverlay::hide();
        CancellationPrompt *prompt = CancellationPrompt::installed();
        if (!prompt)
            co_return false;
        std::optional<Order> answered = co_await prompt->storefrontCancellation(order);
        if (!answered)
            co_return false;
        order = std::move(*answered);
        LoadingOverlay::show(QStringLiteral("Cancelando o pedido..."));
    }
    const PrintJournal::Hold kept(order, status == OrderStatusEnum::confirmed);
    OrderService service;
    const Order updated = co_await service.changeStorefrontStatus(order, status);
    ordersQueue().replaceOrAppend(updated);
    // Confirmed at the counter prints at once, as on every other marketplace: nothing else
    // prints a storefront order (its broadcast only updates the board).
    if (status == OrderStatusEnum::confirmed) {
        Order printed = order.id ? ordersQueue().getOrderById(*order.id).value_or(order) : order;
        printed.status = status;
        printConfirmed(printed);
    }
    co_return true;
}

// The backend relays the move to the marketplace. Failures are told here, with the
// marketplace's own title where it has one.
QCoro::Task<bool> workflowMoveOnRelay(Order order, OrderStatusEnum status, std::function<void(Order)> printConfirmed)
{
    ProviderRelayService service(order.providerEnum());
    const RelayMarketplace marketplace = service.marketplace();
    const std::optional<Order> queued = ordersQueue().getOrderById(order.id.value_or(0));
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
            LoadingOverlay::show(OrderWorkflow::overlayText());
            const Order cancelled = co_await service.requestCancellation(queued.value_or(order), *reason);
            // The backend has the change; what follows is local and must not turn it into a failure.
            try {
                workflowPublish(cancelled, OrderStatusEnum::cancelled);
            } catch (const std::exception &e) {
                qCWarning(lcApp) << "cancelamento repassado, mas a fila local não mudou:" << e.what();
            }
            LoadingOverlay::hide();
            co_return true;
        }
        const PrintJournal::Hold kept(order, status == OrderStatusEnum::confirmed);
        co_await service.changeStatus(order, status);
        try {
            workflowPublish(order, status);
            if (status == OrderStatusEnum::confirmed) {
                order.status = status;
                printConfirmed(order);
            }
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "pedido repassado, mas a fila local não mudou:" << e.what();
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
} // namespace

QCoro::Task<bool> OrderWorkflow::move(Order order, OrderStatusEnum status)
{
    const bool ifood = order.providerEnum() == ProviderEnum::ifood;
    LoadingOverlay::show(overlayText());
    try {
        const bool moved = co_await moveOnMarketplace(order, status);
        if (!moved) {
            LoadingOverlay::hide();
            co_return false;
        }
        if (order.provider) {
            // Fetch the marketplace's answer now rather than at the next 30 s poll.
            try {
                if (ifood)
                    co_await sleepFor(2s);
                co_await OrderIntake::pollConnection(workflowConnection(*order.provider));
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

QCoro::Task<bool> OrderWorkflow::moveOnMarketplace(Order order, OrderStatusEnum status)
{
    const std::function<void(Order)> print = [](Order confirmed) { printConfirmed(std::move(confirmed)); };
    switch (order.providerEnum().value()) {
    case ProviderEnum::ifood:
        co_return co_await workflowMoveOnIfood(std::move(order), status);
    case ProviderEnum::deliverymuch:
        co_return co_await workflowMoveOnDeliveryMuch(std::move(order), status, print);
    case ProviderEnum::storefront:
        co_return co_await workflowMoveOnStorefront(std::move(order), status, print);
    default:
        co_return co_await workflowMoveOnRelay(std::move(order), status, print);
    }
}

QCoro::Task<OrderWorkflow::Taken> OrderWorkflow::takeEvent(Event event, std::optional<Order> before,
                                                           std::function<bool()> stillWanted)
{
    const bool ifood = event.provider.provider == ProviderEnum::ifood;
    // An iFood confirmation prints once the backend has it: listed meanwhile, so a crash
    // before its answer still prints it at the next start.
    const bool confirming = ifood && event.type == EventTypeEnum::confirmed && before
                            && before->status != OrderStatusEnum::confirmed;
    const PrintJournal::Hold kept(before.value_or(Order{}), confirming);
    const Provider provider = event.provider;
    std::optional<Order> order = co_await MarketplaceRouter::getOrder(provider, event);
    Taken taken;
    if (stillWanted && !stillWanted()) {
        taken.dropped = true;
        co_return taken;
    }
    if (!order)
        co_return taken;
    const std::optional<Order> existing = order->id ? ordersQueue().getOrderById(*order->id) : std::nullopt;
    // iFood orders move on the board only through their events, so the board before the save
    // tells whether this confirmation was printed; elsewhere the operator's own move shows on
    // the board at once, and has printed, while its save is still out.
    const std::optional<Order> &compared = ifood ? before : existing;
    if (becomesConfirmed(compared, *order))
        printConfirmed(*order);
    ordersQueue().moveToEnd(*order);
    taken.known = compared.has_value();
    taken.order = std::move(order);
    co_return taken;
}

void OrderWorkflow::arrivedConfirmed(const Order &order)
{
    if (order.status == OrderStatusEnum::confirmed)
        printConfirmed(order);
}

bool OrderWorkflow::becomesConfirmed(const std::optional<Order> &before, const Order &after)
{
    return after.status == OrderStatusEnum::confirmed && before && before->status != OrderStatusEnum::confirmed;
}

QCoro::Task<> OrderWorkflow::resumeLeftOver()
{
    const auto user = currentUser().value();
    if (!user)
        co_return;
    const QList<qint64> left = PrintJournal::instance().takeLeftOver(user->id);
    if (left.isEmpty())
        co_return;
    qCInfo(lcPrint) << "impressões interrompidas retomadas:" << left.size();
    // The whole orders come from the backend; a failing one is asked again, for this sign-in only.
    QList<Order> live;
    for (;;) {
        try {
            OrderService service;
            live = co_await service.getOrders();
            break;
        } catch (const std::exception &e) {
            qCInfo(lcPrint) << "pedidos das impressões interrompidas não vieram; nova tentativa:" << e.what();
        }
        co_await sleepFor(5s);
        if (currentUser().value() != user)
            co_return;
    }
    for (const Order &order : std::as_const(live)) {
        // Still waiting, or cancelled: its confirmation never reached the backend.
        if (order.status == OrderStatusEnum::created || order.status == OrderStatusEnum::cancelled)
            continue;
        if (order.id && left.contains(*order.id))
            co_await print(order);
    }
}

void OrderWorkflow::setPrint(Print print) { workflowPrint() = std::move(print); }

void OrderWorkflow::printConfirmed(Order order)
{
    runDetached(print(std::move(order)), QStringLiteral("impressão do pedido confirmado"));
}

QCoro::Task<> OrderWorkflow::print(Order order)
{
    // A copy: a test may install another while this one runs.
    const Print installed = workflowPrint();
    if (installed) {
        co_await installed(std::move(order));
        co_return;
    }
    co_await printers().printOrder(std::move(order));
}
