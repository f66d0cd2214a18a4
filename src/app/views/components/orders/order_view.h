#pragma once

#include "models/order.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

// The whole order: its data, the customer, the items and, when opened with a status action, the
// buttons that move it on. Used by the card's dialog and by the new-order pop-up.
class OrderView : public QWidget
{
    Q_OBJECT
public:
    using StatusAction = std::function<void(OrderStatusEnum)>;

    explicit OrderView(Order order, StatusAction action = {}, QWidget *parent = nullptr);

    const Order &order() const { return m_order; }
    // Redraws for a newer record of the same order.
    void setOrder(const Order &order);

private:
    void rebuild();

    Order m_order;
    StatusAction m_action;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};
