#include "order_board.h"

#include "core/timing.h"
#include "order_column_view.h"
#include "repositories/global_state.h"

#include <QHBoxLayout>

namespace {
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
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    connect(&ordersQueue(), &NotifierBase::changed, this, &OrderBoard::refresh);
    refresh();
}

void OrderBoard::refresh()
{
    QList<OrderBoardColumn> layout = OrderBoardLayout::columnsFor(ordersQueue().value(), AppClock::now());
    const bool wasEmpty = m_columns.isEmpty();

    QList<int> keys;
    keys.reserve(layout.size());
    for (const OrderBoardColumn &column : layout)
        keys.append(boardColumnKey(column));
    if (keys != m_keys) {
        // Columns come and go; the ones that stay keep their widget (and their cards and scroll).
        QList<OrderColumnView *> next;
        for (int key : keys) {
            const qsizetype at = m_keys.indexOf(key);
            next.append(at >= 0 ? m_columns[at] : new OrderColumnView(m_row));
        }
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (!keys.contains(m_keys[i]))
                delete m_columns[i];
        }
        for (OrderColumnView *column : next)
            m_rowLayout->removeWidget(column);
        for (qsizetype i = 0; i < next.size(); ++i)
            m_rowLayout->insertWidget(int(i), next[i]);
        m_columns = next;
        m_keys = keys;
    }
    for (qsizetype i = 0; i < layout.size(); ++i)
        m_columns[i]->setColumn(std::move(layout[i]));
    if (wasEmpty != m_columns.isEmpty())
        emit emptyChanged(m_columns.isEmpty());
}
