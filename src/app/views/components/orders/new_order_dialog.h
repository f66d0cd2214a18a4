#pragma once

#include "models/order.h"

#include <QCoroTask>
#include <QWidget>

class OrderView;

// The pop-up of an order that just arrived. It follows the order in ordersQueue: a newer record
// redraws it, and it closes itself once the order is no longer there or a move went through.
class NewOrderDialog : public QWidget
{
    Q_OBJECT
public:
    explicit NewOrderDialog(Order order, QWidget *parent = nullptr);

    // Shows the pop-up of the order with this id in ordersQueue and ends when it has closed, by
    // any means. Ends at once when the queue holds no such order or there is no window.
    static QCoro::Task<> open(QWidget *context, qint64 orderId);

    // "Pedido #" + displayId + " via " + the marketplace.
    static QString titleFor(const Order &order);

    qint64 orderId() const { return m_orderId; }
    OrderView *orderView() const { return m_view; }

private:
    void followQueue();
    QCoro::Task<> changeStatus(OrderStatusEnum status);

    qint64 m_orderId = 0;
    OrderView *m_view = nullptr;
    bool m_closing = false;
    // A change is out: a second press would send it again and print a second receipt.
    bool m_changing = false;
};
