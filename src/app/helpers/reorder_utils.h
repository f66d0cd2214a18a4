#pragma once

#include <QList>

// Lists rearranged by a drag: on a copy, the item leaves its old place and goes to the new one.
namespace Reorder {
template<typename T>
QList<T> moveItem(QList<T> list, int from, int to)
{
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size() || from == to)
        return list;
    T item = list.takeAt(from);
    list.insert(to, std::move(item));
    return list;
}
} // namespace Reorder
