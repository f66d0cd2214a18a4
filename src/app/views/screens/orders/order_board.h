#pragma once

#include "order_board_layout.h"

#include <QScrollArea>

class QHBoxLayout;
class OrderColumnView;

// The row of columns, scrolling sideways. A view of ordersQueue: it lays the columns out again
// whenever that list is replaced and when asked to (the page's minute timer), keeping the column
// widgets that stay so a change redraws only what reads differently.
class OrderBoard : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kColumnGap = 12;

    explicit OrderBoard(QWidget *parent = nullptr);

    // Lays the columns out for the queue as it is now, at AppClock::now().
    void refresh();

    QList<OrderColumnView *> columns() const { return m_columns; }
    bool isEmpty() const { return m_columns.isEmpty(); }

signals:
    // Emitted when the board goes from no orders to some, or back.
    void emptyChanged(bool empty);

private:
    // Where each order of the queue sits, as of the last full layout.
    struct Place {
        qint64 id = 0;
        int status = 0;
        bool waiting = false;
        QDateTime prepareAt;
        int column = 0;
        int row = 0;
    };
    // True when the queue differs from the last one only in what orders read like: no order came,
    // went, changed status or became due. Then only the changed orders' cards hear of it.
    bool updateInPlace(const QList<Order> &queue, const QDateTime &now);
    void layOut(const QList<Order> &queue, const QDateTime &now);

    QList<Order> m_shown;
    QList<Place> m_places;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QList<OrderColumnView *> m_columns;
    // Which column each widget holds: the status index, or -1 for "Agendados".
    QList<int> m_keys;
};
