#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CatalogDragHandle;
class QVBoxLayout;

// A column of rows that the user puts in order by dragging a row's handle. While dragging, the
// row is dimmed and a line shows where it will land; the drop rearranges the rows at once and
// reports the move. The column never scrolls on its own: the page around it does.
class CatalogReorderColumn : public QWidget
{
    Q_OBJECT
public:
    // `dividers`: thin lines between rows (products), else plain spacing (categories).
    explicit CatalogReorderColumn(bool dividers, int spacing, QWidget *parent = nullptr);

    // Rows in order; `handle` may be null for a row that cannot be dragged (read-only).
    void setRows(const QList<QWidget *> &rows, const QList<CatalogDragHandle *> &handles);
    const QList<QWidget *> &rows() const { return m_rows; }

    // What a drop of the row `from` does: rows rearranged and moved() emitted.
    void moveRow(int from, int to);

    // The drag as the handles drive it (also used by the gallery to show a drag in progress).
    void beginDrag(int index, QPoint globalPos);
    void dragTo(QPoint globalPos);
    void finishDrag(QPoint globalPos);
    bool dragging() const { return m_dragIndex >= 0; }
    // Where the dragged row would land now.
    int dropIndex() const { return m_dropIndex; }
    // A control that Tab reaches right after the last row ("Adicionar produto" under a list).
    void setFollowedBy(QWidget *next);

signals:
    void moved(int from, int to);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int indexAt(QPoint globalPos) const;
    void placeIndicator();
    void relayout();
    // Tab goes through the rows in the order they are shown, not the order they were made.
    void refreshTabOrder();
    void keepInView(QWidget *widget);

    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    bool m_dividers = false;
    int m_dragIndex = -1;
    int m_dropIndex = -1;
    QWidget *m_indicator = nullptr;
    QPointer<QWidget> m_followedBy;
};
