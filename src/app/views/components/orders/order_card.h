#pragma once

#include "models/order.h"

#include <QCoroTask>
#include <QFrame>

class QGridLayout;

// One order on the board: number, customer, total, express delivery, time, the preparation chip
// of a scheduled order and the card's move buttons. A click elsewhere opens the whole order.
class OrderCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 284;

    explicit OrderCard(Order order, QWidget *parent = nullptr);

    const Order &order() const { return m_order; }

    // The dialog a tapped card opens: the record as it was tapped, with the move buttons.
    static QCoro::Task<> openOrder(QWidget *context, Order order);
    // "#" + displayId + " - " + merchant when there is one.
    static QString headerText(const Order &order);
    // Four shares a row: two buttons take two each; a lone one sits in the middle.
    static void layButtons(QGridLayout *grid, const QList<QWidget *> &buttons);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Order m_order;
};
