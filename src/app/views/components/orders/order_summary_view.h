#pragma once

#include "models/order.h"

#include <QWidget>

// A read-only summary of an order: customer, lines with their options, totals. What the dispute
// dialog shows until the full order view exists.
class OrderSummaryView : public QWidget
{
    Q_OBJECT
public:
    explicit OrderSummaryView(const Order &order, QWidget *parent = nullptr);

    // "Pedido #" + displayId + " via " + the marketplace.
    static QString titleFor(const Order &order);
};
