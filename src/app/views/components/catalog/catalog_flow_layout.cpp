/*
 * Places items from left to right at their size hints and starts a new line when the next one
 * would pass the right edge. setGeometry() moves the items through arrange(), which with apply
 * false only measures the height needed.
 */
#include "catalog_flow_layout.h"

#include <QWidget>

CatalogFlowLayout::CatalogFlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CatalogFlowLayout::~CatalogFlowLayout()
{
    // The layout owns its items and QLayout does not delete them; takeAt() answers null once the
    // list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CatalogFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *CatalogFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void CatalogFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize CatalogFlowLayout::minimumSize() const
{
    QSize size;
    // The widest and the tallest single item are enough, since wrapping can give each its own
    // line.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int CatalogFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->widget() && !item->widget()->isVisibleTo(item->widget()->parentWidget()))
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is one less than the real edge, hence the + 1. In a row 100 wide with a
        // gap of 8, items of 60 and 32 end exactly at 100 and fit; 60 and 33 wrap. The first test
        // keeps an item wider than the row from leaving an empty line above it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + m.bottom();
}
