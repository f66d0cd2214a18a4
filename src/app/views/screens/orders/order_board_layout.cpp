/*
 * Splits the queue in one pass: orders still waiting for their preparation time are set aside, the
 * others go to a bucket keyed by status index, and the std::map then gives those buckets back in
 * ascending index.
 */
#include "order_board_layout.h"

#include <algorithm>
#include <map>

QList<OrderBoardColumn> OrderBoardLayout::columnsFor(const QList<Order> &orders, const QDateTime &now)
{
    QList<Order> waiting;
    std::map<int, OrderBoardColumn> byStatus;
    for (const Order &order : orders) {
        if (order.aguardandoPreparo(now)) {
            waiting.append(order);
            continue;
        }
        OrderBoardColumn &column = byStatus[order.status.index()];
        // A fresh map entry has no status, so the first order of each status sets the column's
        // heading.
        if (!column.status) {
            column.status = order.status;
            column.title = order.status.label();
            column.color = order.status.color();
        }
        column.orders.append(order);
    }
    QList<OrderBoardColumn> columns;
    if (!waiting.isEmpty()) {
        // Stable: two orders due at the same moment keep their queue order.
        std::stable_sort(waiting.begin(), waiting.end(), [](const Order &a, const Order &b) {
            return a.prepareAt.value_or(QDateTime()) < b.prepareAt.value_or(QDateTime());
        });
        columns.append({std::nullopt, QStringLiteral("Agendados"), QColor(0xB2, 0x6A, 0x00), waiting});
    }
    for (auto &entry : byStatus)
        columns.append(std::move(entry.second));
    return columns;
}
