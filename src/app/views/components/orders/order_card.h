#pragma once

#include "models/order.h"

#include <QCoroTask>
#include <QFrame>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class PreparationCountdownChip;

// One order on the board: number, customer, total, express delivery, time, the preparation chip
// of a scheduled order and the card's move buttons. A click elsewhere opens the whole order.
// The board reuses one card for another order as it scrolls (setOrder), so a card changes only
// the parts that read differently.
class OrderCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 284;

    explicit OrderCard(Order order, QWidget *parent = nullptr);

    const Order &order() const { return m_order; }
    // The queue's newest record of this order (the card's own when it left the queue): what a
    // tap opens and a button moves. The board spares cards the changes they do not show.
    Order currentOrder() const;
    // Shows `order` instead; parts that read the same are left alone (no repaint).
    void setOrder(Order order);

    // True when the card would show `a` and `b` alike: the board skips such changes.
    static bool looksSame(const Order &a, const Order &b);
    // The card's height for this order at kWidth, without building a card for it each time.
    static int heightFor(const Order &order);

    // The dialog a tapped card opens: the record as it was tapped, with the move buttons.
    static QCoro::Task<> openOrder(QWidget *context, Order order);
    // "#" + displayId + " - " + merchant when there is one.
    static QString headerText(const Order &order);
    // Four shares a row: two buttons take two each; a lone one sits in the middle. A button whose
    // label does not fit half the row (`fitsHalf` false) takes a whole row, and so does its pair.
    static void layButtons(QGridLayout *grid, const QList<QWidget *> &buttons,
                           const std::function<bool(QWidget *)> &fitsHalf = {});

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showOrder(const Order *previous);
    void rebuildButtons(const QList<OrderStatusEnum> &statuses);

    Order m_order;
    QHBoxLayout *m_header = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_customer = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_express = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_time = nullptr;
    PreparationCountdownChip *m_chip = nullptr;
    QGridLayout *m_buttonGrid = nullptr;
    QList<QWidget *> m_buttons;
    QList<OrderStatusEnum> m_buttonStatuses;
    QVBoxLayout *m_column = nullptr;
};
