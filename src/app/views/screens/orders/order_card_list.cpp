/*
 * Keeps a long column cheap by building widgets only for the rows in view. m_tops holds the
 * content position of each order: measureFrom() computes it together with the scroll range, and
 * placeCards() turns the scroll offset into the slice of rows that gets cards. Measuring therefore
 * has to come before placing whenever rows or heights change, while scrolling only places. Placed
 * cards sit in m_cards by order id, and those that leave the view wait in m_spare for another
 * order.
 */
#include "order_card_list.h"

#include "views/components/orders/order_card.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int kCardListPad = 4;

qint64 cardListId(const Order &order) { return order.id.value_or(0); }
} // namespace

OrderCardList::OrderCardList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("orderCardList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // m_tops has one entry more than there are orders, so an empty list still has its end entry.
    m_tops = {kCardListPad};
}

QSize OrderCardList::sizeHint() const { return {OrderCard::kWidth + 2 * kCardListPad, 400}; }

void OrderCardList::setOrders(QList<Order> orders)
{
    const bool sameIds = orders.size() == m_orders.size()
        && std::equal(orders.cbegin(), orders.cend(), m_orders.cbegin(),
                      [](const Order &a, const Order &b) { return cardListId(a) == cardListId(b); });
    if (sameIds) {
        // The usual case: the same orders, one or two of them changed.
        int firstResized = -1;
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (OrderCard::looksSame(orders[i], m_orders[i])) {
                m_orders[i] = std::move(orders[i]);
                // The card keeps the newest record for its buttons, and repaints nothing.
                if (OrderCard *card = m_cards.value(cardListId(m_orders[i])))
                    card->setOrder(m_orders[i]);
                continue;
            }
            // The old height plus gap comes from m_tops, which still describes the record about to
            // be replaced.
            const int before = m_tops[i + 1] - m_tops[i];
            m_orders[i] = std::move(orders[i]);
            // Only the first row with a new height matters: rows above it keep their tops, and
            // measuring from it moves all those below.
            if (firstResized < 0 && OrderCard::heightFor(m_orders[i]) + kGap != before)
                firstResized = int(i);
            if (OrderCard *card = m_cards.value(cardListId(m_orders[i])))
                card->setOrder(m_orders[i]);
        }
        if (firstResized >= 0) {
            measureFrom(firstResized);
            placeCards();
        }
        return;
    }
    m_orders = std::move(orders);
    measureFrom(0);
    placeCards();
}

void OrderCardList::setOrderAt(int row, const Order &order)
{
    if (row < 0 || row >= m_orders.size())
        return;
    const int before = m_tops[row + 1] - m_tops[row];
    m_orders[row] = order;
    if (OrderCard *card = m_cards.value(cardListId(order)))
        card->setOrder(order);
    if (OrderCard::heightFor(order) + kGap != before) {
        measureFrom(row);
        placeCards();
    }
}

void OrderCardList::measureFrom(int index)
{
    m_tops.resize(m_orders.size() + 1);
    if (index == 0)
        m_tops[0] = kCardListPad;
    // Each top builds on the one before, so a call with index above 0 relies on the entries up to
    // that index being right.
    for (qsizetype i = index; i < m_orders.size(); ++i)
        m_tops[i + 1] = m_tops[i] + OrderCard::heightFor(m_orders[i]) + kGap;
    // The end entry includes a gap after the last card, which is swapped for the bottom padding.
    // Two cards of height 100 give tops 4, 114 and 224, so the content is 224 - 10 + 4 = 218. An
    // empty list gives -2, which the maximum below turns into an empty range.
    const int content = m_tops.last() - kGap + kCardListPad;
    verticalScrollBar()->setPageStep(viewport()->height());
    // Shrinking the range can move the bar, which places the cards at once through
    // scrollContentsBy(), so m_orders and m_tops must already agree here.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

int OrderCardList::indexAt(int y) const
{
    // The last card whose top is at or above y.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, y);
    // The end entry is left out of the search, so a y past the content gives the last row. With
    // tops 4, 114 and 224, y = 120 gives row 1, and y = 0, above the first card, is raised from -1
    // to row 0.
    return std::max(0, int(it - m_tops.cbegin()) - 1);
}

void OrderCardList::placeCards()
{
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int first = m_orders.isEmpty() ? 0 : indexAt(offset);
    int last = first;
    while (last < m_orders.size() && m_tops[last] < offset + height)
        ++last;

    // Cards whose order left the view go back to the spare ones.
    QHash<qint64, OrderCard *> kept;
    // Taking the cards still in view out of m_cards leaves behind just those that left it. Doing
    // this before new cards are handed out lets the rows coming in reuse them.
    for (int i = first; i < last; ++i) {
        const qint64 id = cardListId(m_orders[i]);
        if (OrderCard *card = m_cards.take(id))
            kept.insert(id, card);
    }
    for (OrderCard *card : std::as_const(m_cards)) {
        card->hide();
        m_spare.append(card);
    }
    m_cards = std::move(kept);

    for (int i = first; i < last; ++i) {
        const Order &order = m_orders[i];
        OrderCard *card = m_cards.value(cardListId(order));
        if (!card) {
            if (!m_spare.isEmpty()) {
                card = m_spare.takeLast();
                card->setOrder(order);
            } else {
                card = new OrderCard(order, viewport());
                card->installEventFilter(this);
            }
            m_cards.insert(cardListId(order), card);
        } else {
            card->setOrder(order);
        }
        // Cards are children of the viewport, so the scroll offset is subtracted. The height comes
        // back from the tops: 114 - 4 - 10 = 100.
        const QRect geometry(kCardListPad, m_tops[i] - offset, OrderCard::kWidth, m_tops[i + 1] - m_tops[i] - kGap);
        if (card->geometry() != geometry)
            card->setGeometry(geometry);
        card->show();
    }
    // A handful is enough to scroll without building cards; the rest go.
    while (m_spare.size() > 4)
        delete m_spare.takeLast();
}

QList<OrderCard *> OrderCardList::cards() const
{
    QList<OrderCard *> list = m_cards.values();
    // A QHash has no useful order, so the cards are sorted by their place on screen.
    std::sort(list.begin(), list.end(), [](OrderCard *a, OrderCard *b) { return a->y() < b->y(); });
    return list;
}

OrderCard *OrderCardList::cardFor(qint64 orderId) const { return m_cards.value(orderId); }

void OrderCardList::scrollToOrder(qint64 orderId)
{
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (cardListId(m_orders[i]) != orderId)
            continue;
        // The padding is counted in on both sides, so the card doesn't end up flush with the edge.
        // A card already wholly in view moves nothing, and an unknown id falls through the loop
        // without effect.
        const int top = m_tops[i] - kCardListPad;
        const int bottom = m_tops[i + 1] - kGap + kCardListPad;
        QScrollBar *bar = verticalScrollBar();
        if (top < bar->value())
            bar->setValue(top);
        else if (bottom > bar->value() + viewport()->height())
            bar->setValue(bottom - viewport()->height());
        return;
    }
}

void OrderCardList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Card heights don't depend on the viewport here, but the page step and scroll range do.
    measureFrom(0);
    placeCards();
}

// The bar already holds its new value when this is called, so placeCards() reads it and the deltas
// aren't needed.
void OrderCardList::scrollContentsBy(int, int) { placeCards(); }

bool OrderCardList::eventFilter(QObject *watched, QEvent *event)
{
    // Tabbing onto a card half out of view brings it in.
    if (event->type() == QEvent::FocusIn) {
        if (auto *card = qobject_cast<OrderCard *>(watched))
            scrollToOrder(cardListId(card->order()));
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
