/*
 * Shows one order in a pop-up and keeps it in step with ordersQueue. open() looks the order up,
 * builds the widget and awaits the dialog around it. Each queue change runs followQueue(), and a
 * press in the view runs changeStatus(); either can end the pop-up, and m_closing, shared by both,
 * keeps it from being closed twice.
 */
#include "new_order_dialog.h"

#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/overlay_host.h"
#include "order_view.h"
#include "repositories/global_state.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// The id is read here, before the body moves the order into the view. An order without an id
// counts as 0.
NewOrderDialog::NewOrderDialog(Order order, QWidget *parent) : QWidget(parent), m_orderId(order.id.value_or(0))
{
    setObjectName(QStringLiteral("newOrderDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new OrderView(std::move(order), [this](OrderStatusEnum status) {
        runDetached(changeStatus(status), QStringLiteral("NewOrderDialog::changeStatus"));
    }, this);
    layout->addWidget(m_view);
    setSizePolicy(m_view->sizePolicy());
    connect(&ordersQueue(), &NotifierBase::changed, this, &NewOrderDialog::followQueue);
}

QString NewOrderDialog::titleFor(const Order &order)
{
    return QStringLiteral("Pedido #") + order.displayId + QStringLiteral(" via ") + order.providerEnum().label();
}

void NewOrderDialog::followQueue()
{
    if (m_closing)
        return;
    if (const std::optional<Order> current = ordersQueue().getOrderById(m_orderId)) {
        m_view->setOrder(*current);
        return;
    }
    // Not while the queue's listeners are still being told.
    m_closing = true;
    // With this as the context object, the call is dropped if the pop-up is destroyed first.
    QTimer::singleShot(0, this, [this] { AppDialogs::close(this); });
}

QCoro::Task<> NewOrderDialog::changeStatus(OrderStatusEnum status)
{
    if (m_changing)
        co_return;
    m_changing = true;
    // The pop-up can go away during the await, so members are read afterwards only through the
    // self checks. The order is a local copy for the same reason. A move that fails leaves the
    // pop-up open and ready for another press.
    QPointer<NewOrderDialog> self = this;
    const Order order = m_view->order();
    const bool moved = co_await order.changeStatus(status);
    if (self)
        m_changing = false;
    if (self && moved && !m_closing) {
        m_closing = true;
        AppDialogs::close(this);
    }
}

QCoro::Task<> NewOrderDialog::open(QWidget *context, qint64 orderId)
{
    QWidget *root = OverlayHost::rootFor(context);
    const std::optional<Order> order = ordersQueue().getOrderById(orderId);
    if (!root || !order)
        co_return;
    auto *content = new NewOrderDialog(*order);
    content->orderView()->setWindowWidth(root->width());
    const QString title = titleFor(*order);
    co_await AppDialogs::showAlertDialog(context, content, title, OrderView::dialogOptions(*order, root->width()));
}
