/*
 * Holds the live orders and a log of recent changes. Both changing calls build a new list, log the
 * order's id under the next serial and publish; keepChangesSince() later uses that log to merge
 * newer board orders into a list loaded from the backend.
 */
#include "orders_queue.h"

#include <QSet>
#include <algorithm>

namespace {
constexpr std::size_t kKeptChanges = 4096;
} // namespace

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
    // An order without an id counts as id 0, so all such orders are treated as the same one.
    const qint64 id = order.id.value_or(0);
    QList<Order> next;
    next.reserve(value().size() + 1);
    for (const Order &o : value()) {
        if (o.id.value_or(0) != id)
            next.append(o);
    }
    next.append(order);
    // Logged before publishing, so code reacting to the new list already finds the change counted.
    noteChange(id);
    setValue(std::move(next));
}

void OrdersQueue::replaceOrAppend(const Order &order)
{
    const qint64 id = order.id.value_or(0);
    QList<Order> next = value();
    for (Order &o : next) {
        if (o.id.value_or(0) == id) {
            o = order;
            noteChange(id);
            setValue(std::move(next));
            return;
        }
    }
    next.append(order);
    noteChange(id);
    setValue(std::move(next));
}

void OrdersQueue::noteChange(qint64 id)
{
    m_changes.emplace_back(++m_serial, id);
    if (m_changes.size() > kKeptChanges)
        m_changes.pop_front();
}

void OrdersQueue::keepChangesSince(quint64 serial, QList<Order> &loaded) const
{
    QSet<qint64> changed;
    // Serials rise towards the back, so the walk can stop early: with 6, 7, 8, 9 logged and serial
    // 7, it takes 9 and 8 and stops at 7.
    for (auto it = m_changes.rbegin(); it != m_changes.rend() && it->first > serial; ++it)
        changed.insert(it->second);
    for (const Order &mine : value()) {
        const qint64 id = mine.id.value_or(0);
        // A move the marketplace took and the backend did not (its save failed) is ahead of the
        // backend's copy until a later save goes through; the load must not undo it.
        if (!changed.contains(id) && !mine.backendSaveFailed)
            continue;
        const auto same = std::find_if(loaded.begin(), loaded.end(), [id](const Order &o) { return o.id.value_or(0) == id; });
        if (same != loaded.end())
            *same = mine;
        else
            loaded.append(mine);
    }
}
