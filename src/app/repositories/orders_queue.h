#pragma once

#include "core/notifier.h"
#include "models/order.h"

#include <QList>
#include <deque>
#include <optional>
#include <utility>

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

    // Counts the changes made through the two calls above. A load of the whole board notes it
    // when its request goes out, and keeps what changed meanwhile (`keepChangesSince`).
    quint64 changeSerial() const { return m_serial; }
    // Puts into `loaded` the board's own copy of every order changed after `serial` (an order
    // that arrived by realtime while a load was out is newer than the load's answer) and of every
    // order whose last move did not reach the backend.
    void keepChangesSince(quint64 serial, QList<Order> &loaded) const;

private:
    void noteChange(qint64 id);

    quint64 m_serial = 0;
    // (serial, order id) of the latest changes, oldest first; bounded, a load is never out
    // for thousands of changes.
    std::deque<std::pair<quint64, qint64>> m_changes;
};
