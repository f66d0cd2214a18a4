/*
 * Starts a counter order from a button: the constructor registers the window opener first, and a
 * press then runs the controller's coroutine detached from the button.
 */
#include "novo_pedido_button.h"

#include "controllers/controllers_manager.h"
#include "controllers/order_controller.h"
#include "core/run_detached.h"
#include "views/components/balcao_window.h"

namespace {
QCoro::Task<> novoPedidoOpen(std::shared_ptr<OrderController> controller)
{
    // The shared pointer keeps the controller through a sign-out that happens meanwhile.
    co_await controller->doAbrirBalcao();
}
} // namespace

NovoPedidoButton::NovoPedidoButton(QWidget *parent) : CustomButton(QStringLiteral("Novo pedido"), parent)
{
    setObjectName(QStringLiteral("novoPedidoButton"));
    setAccessibleName(QStringLiteral("Novo pedido"));
    setToolTip(QStringLiteral("Lançar um pedido no balcão"));
    setIconShape(AppIcons::plus);
    setButtonHeight(52);
    setRadius(16);
    installWindowOpener();
    // The controller is looked up at each press, not kept from construction, so the button holds
    // no share in it between presses.
    setOnPressed([] {
        runDetached(novoPedidoOpen(ControllersManager::shared<OrderController>()), QStringLiteral("Novo pedido"));
    });
}

void NovoPedidoButton::installWindowOpener() { OrderController::setWindowOpener(&BalcaoWindow::open); }
