#pragma once

#include "models/order.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

class OrderCard;

// The cards of one board column, scrolling vertically. Only the cards in view are widgets; as the
// list scrolls, cards that leave the view are given the orders that come in. A new list of orders
// touches only the cards whose order reads differently, so one changed order repaints one card.
class OrderCardList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;

    explicit OrderCardList(QWidget *parent = nullptr);

    void setOrders(QList<Order> orders);
    // Replaces the order at `row` by a later record of the same order.
    void setOrderAt(int row, const Order &order);
    const QList<Order> &orders() const { return m_orders; }

    // The cards now built, top to bottom (the ones in view).
    QList<OrderCard *> cards() const;
    // The card showing this order, when it is in view.
    OrderCard *cardFor(qint64 orderId) const;
    // Brings the order's card into view.
    void scrollToOrder(qint64 orderId);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void measureFrom(int index);
    void placeCards();
    int indexAt(int y) const;

    QList<Order> m_orders;
    // Top of each card in the content, and one more entry for the content's end.
    QList<int> m_tops;
    QHash<qint64, OrderCard *> m_cards;
    QList<OrderCard *> m_spare;
};
