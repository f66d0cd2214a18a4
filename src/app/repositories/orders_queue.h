#pragma once

#include "core/notifier.h"
#include "models/order.h"

#include <QList>
#include <optional>

// The live orders on the board. Every change publishes a new list, so a pass that is walking the
// previous one is never disturbed.
class OrdersQueue : public Notifier<QList<Order>>
{
public:
    using Notifier::Notifier;

    // The first order with this id, or none.
    std::optional<Order> getOrderById(qint64 id) const;

    // Publishes the list without any order of this id and with `order` appended at the end.
    void moveToEnd(const Order &order);
    // Publishes the list with the first order of the same id replaced in place, or `order`
    // appended when there is none.
    void replaceOrAppend(const Order &order);
};
