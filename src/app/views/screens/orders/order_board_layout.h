#pragma once

#include "models/order.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Which columns the board shows for a list of live orders at a moment, and what each holds.
struct OrderBoardColumn {
    // None for the scheduled orders still waiting for their preparation time.
    std::optional<OrderStatusEnum> status;
    QString title;
    QColor color;
    QList<Order> orders;
};

class OrderBoardLayout
{
public:
    // "Agendados" first (by prepareAt), then one column per status present, in status order,
    // each in queue order. Empty when there is nothing to show.
    static QList<OrderBoardColumn> columnsFor(const QList<Order> &orders, const QDateTime &now);
};
