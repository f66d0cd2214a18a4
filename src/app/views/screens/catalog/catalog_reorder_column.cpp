/*
 * Keeps a list of row widgets and a vertical layout in the same order, and turns the signals of
 * the drag handles into changes of both. A drag runs beginDrag, then dragTo for the pointer's
 * moves, then finishDrag, and m_dragIndex is -1 while none is on. indexAt turns the pointer into a
 * target index, and the drop goes through moveRow, the same path that keyboard steps take. moveRow
 * emits moved() only once list, layout and Tab order agree.
 */
#include "catalog_reorder_column.h"

#include "catalog_drag_handle.h"
#include "helpers/app_colors.h"
#include "helpers/reorder_utils.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

CatalogReorderColumn::CatalogReorderColumn(bool dividers, int spacing, QWidget *parent)
    : QWidget(parent), m_dividers(dividers)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The drop line is a child outside the layout, so it takes no room among the rows and
    // placeIndicator can put it anywhere.
    m_indicator = new QWidget(this);
    m_indicator->setObjectName(QStringLiteral("dropIndicator"));
    m_indicator->setAttribute(Qt::WA_StyledBackground);
    m_indicator->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(AppColors::css(AppColors::primary())));
    m_indicator->hide();
}

void CatalogReorderColumn::setRows(const QList<QWidget *> &rows, const QList<CatalogDragHandle *> &handles)
{
    // A reload that kept every row in place touches nothing here (a pause reloads the whole menu).
    if (rows == m_rows)
        return;
    // deleteLater lets a dropped row finish a signal of its own that may have led to this call.
    for (QWidget *old : std::as_const(m_rows))
        if (!rows.contains(old))
            old->deleteLater();
    m_rows = rows;
    for (int i = 0; i < rows.size(); ++i) {
        QWidget *row = rows[i];
        row->setParent(this);
        // The handle list may be shorter than the rows. The property marks a handle as connected:
        // a kept row comes through here again, and a second connection would make one key step
        // move it twice.
        CatalogDragHandle *handle = i < handles.size() ? handles[i] : nullptr;
        if (!handle || handle->property("reorderWired").toBool())
            continue;
        handle->setProperty("reorderWired", true);
        // The row's place is looked up at press time: rows move around between drags.
        connect(handle, &CatalogDragHandle::dragStarted, this, [this, row](QPoint pos) { beginDrag(int(m_rows.indexOf(row)), pos); });
        connect(handle, &CatalogDragHandle::dragMoved, this, &CatalogReorderColumn::dragTo);
        connect(handle, &CatalogDragHandle::dragFinished, this, &CatalogReorderColumn::finishDrag);
        connect(handle, &CatalogDragHandle::stepRequested, this, [this, row, handle](int delta) {
            const int from = int(m_rows.indexOf(row));
            // moveRow checks the range, so a step up from the first row (0 to -1) does nothing.
            moveRow(from, from + delta);
            handle->setFocus();
            // The row moved under the keyboard: the page follows it.
            keepInView(handle);
        });
    }
    relayout();
}

void CatalogReorderColumn::relayout()
{
    // Deleting a layout item leaves its widget alive, so the rows can be added again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (QWidget *row : std::as_const(m_rows)) {
        m_layout->addWidget(row);
        row->show();
    }
    refreshTabOrder();
    update();
}

void CatalogReorderColumn::setFollowedBy(QWidget *next)
{
    m_followedBy = next;
    refreshTabOrder();
}

void CatalogReorderColumn::refreshTabOrder()
{
    QList<QWidget *> chain;
    for (QWidget *row : std::as_const(m_rows)) {
        if (row->focusPolicy() & Qt::TabFocus)
            chain << row;
        for (QWidget *w : row->findChildren<QWidget *>()) {
            // A widget with a focus proxy passes its focus on, so it gets no place of its own in
            // the chain.
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                chain << w;
        }
    }
    // The QPointer turns null if that control is deleted, and the chain then ends at the last row.
    if (m_followedBy)
        chain << m_followedBy.data();
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void CatalogReorderColumn::keepInView(QWidget *widget)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            // Layout changes wait for the event loop; activating now lets the scroll work from the
            // new positions.
            if (QWidget *content = scroll->widget(); content && content->layout())
                content->layout()->activate();
            scroll->ensureWidgetVisible(widget, 16, 48);
            return;
        }
    }
}

void CatalogReorderColumn::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to)
        return;
    // `to` is the index in the finished list: with A B C D, moving 0 to 2 gives B C A D. Removing
    // the row from the layout before inserting it keeps the layout's indexes the same as the
    // list's.
    m_rows = Reorder::moveItem(m_rows, from, to);
    // Only the moved row changes its place in the layout: cheap even with thousands of rows.
    QWidget *row = m_rows[to];
    m_layout->removeWidget(row);
    m_layout->insertWidget(to, row);
    refreshTabOrder();
    update();
    emit moved(from, to);
}

void CatalogReorderColumn::beginDrag(int index, QPoint globalPos)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_dragIndex = index;
    m_dropIndex = index;
    auto *dim = new QGraphicsOpacityEffect(m_rows[index]);
    dim->setOpacity(0.45);
    m_rows[index]->setGraphicsEffect(dim);
    dragTo(globalPos);
}

void CatalogReorderColumn::dragTo(QPoint globalPos)
{
    if (m_dragIndex < 0)
        return;
    m_dropIndex = indexAt(globalPos);
    placeIndicator();
}

void CatalogReorderColumn::finishDrag(QPoint globalPos)
{
    if (m_dragIndex < 0)
        return;
    const int from = m_dragIndex;
    // This must run before m_dragIndex is reset, because indexAt leaves the dragged row out of its
    // count.
    const int to = indexAt(globalPos);
    // Setting a null effect also deletes the dimming one made in beginDrag.
    if (from < m_rows.size())
        m_rows[from]->setGraphicsEffect(nullptr);
    m_dragIndex = -1;
    m_dropIndex = -1;
    m_indicator->hide();
    moveRow(from, to);
}

int CatalogReorderColumn::indexAt(QPoint globalPos) const
{
    // The row whose middle the pointer has passed, counted without the dragged row itself.
    const int y = mapFromGlobal(globalPos).y();
    // With 40 px rows at 0, 40 and 80 and the first one dragged, y = 70 is past the middle of the
    // second (59) but not of the third (99), so the slot is 1.
    int slot = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == m_dragIndex)
            continue;
        const QRect g = m_rows[i]->geometry();
        if (y > g.center().y())
            ++slot;
    }
    return std::clamp(slot, 0, int(m_rows.size()) - 1);
}

void CatalogReorderColumn::placeIndicator()
{
    if (m_dragIndex < 0 || m_dropIndex == m_dragIndex) {
        m_indicator->hide();
        return;
    }
    // The line goes on the edge of the row the dragged one will push aside.
    const QRect target = m_rows[m_dropIndex]->geometry();
    // For a target from y 40 to 79, the line starts at 80 when dragging down and at 38 when
    // dragging up; the clamp keeps its 3 px inside the column.
    const int y = m_dropIndex > m_dragIndex ? target.bottom() + 1 : target.top() - 2;
    m_indicator->setGeometry(0, std::clamp(y, 0, std::max(0, height() - 3)), width(), 3);
    m_indicator->raise();
    m_indicator->show();
}

void CatalogReorderColumn::paintEvent(QPaintEvent *)
{
    if (!m_dividers || m_rows.size() < 2)
        return;
    QPainter p(this);
    p.setPen(QPen(AppColors::border(), 1));
    for (int i = 1; i < m_rows.size(); ++i) {
        const int y = m_rows[i]->geometry().top() - 1;
        p.drawLine(0, y, width(), y);
    }
}
