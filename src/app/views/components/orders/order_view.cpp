#include "order_view.h"

#include "order_summary_view.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

OrderView::OrderView(Order order, StatusAction action, QWidget *parent)
    : QWidget(parent), m_order(std::move(order)), m_action(std::move(action))
{
    setObjectName(QStringLiteral("orderView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void OrderView::setOrder(const Order &order)
{
    m_order = order;
    rebuild();
}

void OrderView::rebuild()
{
    delete m_content;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new OrderSummaryView(m_order, m_content));
    if (m_action) {
        auto *row = new QHBoxLayout();
        for (const OrderStatusEnum status : m_order.statusesAvailable()) {
            auto *button = new CustomButton(status.actionLabel(), m_content);
            button->setBackground(status.color());
            button->setOnPressed([this, status] { m_action(status); });
            row->addWidget(button);
        }
        column->addLayout(row);
    }
    m_layout->addWidget(m_content);
}
