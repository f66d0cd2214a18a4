#include "orders_queue.h"

std::optional<Order> OrdersQueue::getOrderById(qint64 id) const
{
    for (const Order &order : value()) {
        if (order.id.value_or(0) == id)
            return order;
    }
    return std::nullopt;
}

void OrdersQueue::moveToEnd(const Order &order)
{
    const qint64 id = order.id.value_or(0);
    QList<Order> next;
    next.reserve(value().size() + 1);
    for (const Order &o : value()) {
        if (o.id.value_or(0) != id)
            next.append(o);
    }
    next.append(order);
    setValue(std::move(next));
}

void OrdersQueue::replaceOrAppend(const Order &order)
{
    const qint64 id = order.id.value_or(0);
    QList<Order> next = value();
    for (Order &o : next) {
        if (o.id.value_or(0) == id) {
            o = order;
            setValue(std::move(next));
            return;
        }
    }
    next.append(order);
    setValue(std::move(next));
}
