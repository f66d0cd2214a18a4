/*
 * Shows the order queue as a row of columns and redraws when the queue changes. refresh() first
 * tries updateInPlace, which swaps the content of single cards when each order would stay where it
 * is; otherwise layOut works out the columns again. layOut records each order's position in
 * m_places, and refresh() then stores the queue in m_shown; the next in-place attempt needs both
 * to describe the same queue, index by index.
 */
#include "order_board.h"

#include "core/timing.h"
#include "order_card_list.h"
#include "order_column_view.h"
#include "views/components/orders/order_card.h"
#include "repositories/global_state.h"

#include <QHBoxLayout>
#include <QHash>

namespace {
// Identifies a column across layouts, with -1 for one without a status. Keys must be unique within
// a layout, since lookups by key take the first match.
int boardColumnKey(const OrderBoardColumn &column) { return column.status ? column.status->index() : -1; }
} // namespace

OrderBoard::OrderBoard(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("orderBoard"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("orderBoardRow"));
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(kColumnGap);
    m_rowLayout->addStretch(1);
    setWidget(m_row);
    // setWidget turns on the row's background filling, so switching it off has to come after that
    // call.
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    connect(&ordersQueue(), &NotifierBase::changed, this, &OrderBoard::refresh);
    refresh();
}

void OrderBoard::refresh()
{
    const QList<Order> &queue = ordersQueue().value();
    const QDateTime now = AppClock::now();
    if (!updateInPlace(queue, now))
        layOut(queue, now);
    // A copy of the published list shares its data: nothing is copied here.
    m_shown = queue;
}

bool OrderBoard::updateInPlace(const QList<Order> &queue, const QDateTime &now)
{
    // m_places is empty before the first layout, after an empty queue, and when ids were not
    // unique; each case needs the full layout.
    if (m_places.isEmpty() || queue.size() != m_places.size())
        return false;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const Order &order = queue[i];
        const Place &place = m_places[i];
        // Waiting depends on the clock, so an otherwise unchanged order can fail this match at a
        // later refresh. prepareAt is compared only while the order waits.
        const bool waiting = order.aguardandoPreparo(now);
        if (order.id.value_or(0) != place.id || order.status.index() != place.status || waiting != place.waiting
            || (waiting && order.prepareAt.value_or(QDateTime()) != place.prepareAt))
            return false;
    }
    // Orders that read the same are left alone: a card opens and moves the queue's newest record.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        if (!OrderCard::looksSame(queue[i], m_shown[i])) {
            const Place &place = m_places[i];
            m_columns[place.column]->cardList()->setOrderAt(place.row, queue[i]);
        }
    }
    return true;
}

void OrderBoard::layOut(const QList<Order> &queue, const QDateTime &now)
{
    QList<OrderBoardColumn> layout = OrderBoardLayout::columnsFor(queue, now);
    const bool wasEmpty = m_columns.isEmpty();

    QList<int> keys;
    keys.reserve(layout.size());
    for (const OrderBoardColumn &column : layout)
        keys.append(boardColumnKey(column));
    if (keys != m_keys) {
        // Columns come and go; the ones that stay keep their widget (and their cards and scroll).
        QList<OrderColumnView *> next;
        // Going from keys 0, 1, 2 to -1, 1, 2 makes a new view for -1, reuses those of 1 and 2,
        // and deletes the view of 0 below.
        for (int key : keys) {
            const qsizetype at = m_keys.indexOf(key);
            next.append(at >= 0 ? m_columns[at] : new OrderColumnView(m_row));
        }
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (!keys.contains(m_keys[i]))
                delete m_columns[i];
        }
        // Taking out all the columns and inserting them again from index 0 sets their order and
        // leaves the stretch last.
        for (OrderColumnView *column : next)
            m_rowLayout->removeWidget(column);
        for (qsizetype i = 0; i < next.size(); ++i)
            m_rowLayout->insertWidget(int(i), next[i]);
        m_columns = next;
        m_keys = keys;
    }

    // Where each order landed, for the next queue that only changes what orders read like.
    QHash<qint64, std::pair<int, int>> at;
    at.reserve(queue.size());
    for (qsizetype c = 0; c < layout.size(); ++c) {
        for (qsizetype r = 0; r < layout[c].orders.size(); ++r)
            at.insert(layout[c].orders[r].id.value_or(0), {int(c), int(r)});
    }
    m_places.clear();
    // Repeated ids collapse in the hash: orders 5, 5 and 7 give 2 entries for a queue of 3.
    // m_places then stays empty, and the next refresh does a full layout.
    if (at.size() == queue.size()) {
        m_places.reserve(queue.size());
        for (const Order &order : queue) {
            const auto [column, row] = at.value(order.id.value_or(0));
            const bool waiting = order.aguardandoPreparo(now);
            m_places.append({order.id.value_or(0), order.status.index(), waiting,
                             waiting ? order.prepareAt.value_or(QDateTime()) : QDateTime(), column, row});
        }
    }

    // Must come after the positions are recorded, because the move gives away the orders that loop
    // reads.
    for (qsizetype i = 0; i < layout.size(); ++i)
        m_columns[i]->setColumn(std::move(layout[i]));
    // Emitted only when the board turns empty or stops being so. The refresh in the constructor
    // runs before anyone can connect, so an owner has to read the initial state itself.
    if (wasEmpty != m_columns.isEmpty())
        emit emptyChanged(m_columns.isEmpty());
}
