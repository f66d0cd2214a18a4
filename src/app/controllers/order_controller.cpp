/*
 * Fills the shared orders queue from the backend, merging in what changed during the request, and
 * opens the counter page through the registered window opener or else the browser.
 */
#include "order_controller.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/timing.h"
#include "helpers/abrir_url.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "repositories/global_state.h"

#include <QPointer>

namespace {
OrderController::WindowOpener &orderWindowOpener()
{
    // Empty until setWindowOpener is called; every controller instance shares it.
    static OrderController::WindowOpener opener;
    return opener;
}
} // namespace

void OrderController::setWindowOpener(WindowOpener opener) { orderWindowOpener() = std::move(opener); }

std::optional<QString> OrderController::themeWord()
{
    switch (themeMode().value()) {
    case ThemeMode::light: return QStringLiteral("claro");
    case ThemeMode::dark: return QStringLiteral("escuro");
    case ThemeMode::system: break;
    }
    return std::nullopt;
}

QCoro::Task<> OrderController::doGetOrders(Replaced replaced)
{
    // The controller may be dropped at sign-out while a retry waits; the loop stops then.
    QPointer<OrderController> self = this;
    while (self) {
        // Not reset between calls: two failures and then a success add 3.
        ++m_loadAttempts;
        try {
            const quint64 sentAt = ordersQueue().changeSerial();
            QList<Order> orders = co_await m_service.getOrders();
            if (!self)
                co_return;
            // Read after the wait, so it includes orders that arrived during the request, and
            // before setValue overwrites them.
            QList<Order> before = ordersQueue().value();
            // The answer was read before whatever arrived while it travelled.
            ordersQueue().keepChangesSince(sentAt, orders);
            ordersQueue().setValue(orders);
            if (replaced)
                replaced(before, orders);
            co_return;
        } catch (const std::exception &error) {
            qCInfo(lcApp) << "Falha ao carregar os pedidos; nova tentativa em 5 s:" << error.what();
        }
        // Placed after the handler because C++ forbids co_await inside a catch block. The loop
        // condition then tests self before a member is touched again.
        co_await sleepFor(std::chrono::milliseconds(kRetryMs));
    }
}

QCoro::Task<> OrderController::doAbrirBalcao()
{
    LoadingOverlay::show(QStringLiteral("Abrindo o lançamento de pedido..."));
    try {
        const QString address = co_await m_service.criarLinkBalcao(themeWord());
        // Hidden before the address is opened, so the overlay does not stay up while the window or
        // browser starts.
        LoadingOverlay::hide();
        const QUrl url(address);
        // With no opener set, or one that returns false, the address goes to the browser.
        const WindowOpener &opener = orderWindowOpener();
        // abrirUrl gives its own notice when the browser fails too.
        if (!(opener && opener(url)))
            iniciarAbrirUrl(url);
    } catch (const CustomException &error) {
        LoadingOverlay::hide();
        // Only a CustomException has its own message shown; other failures get the general text
        // below.
        AppToasts::error(QStringLiteral("Não foi possível abrir o balcão"), error.message);
    } catch (const std::exception &) {
        LoadingOverlay::hide();
        AppToasts::error(QStringLiteral("Não foi possível abrir o balcão"), QStringLiteral("Tente de novo em instantes."));
    }
}
