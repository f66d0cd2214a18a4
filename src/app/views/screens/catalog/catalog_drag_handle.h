#pragma once

#include <QPoint>
#include <QWidget>

// The grip of a row: the only place a drag to reorder can start. It reports the pointer in global
// coordinates; the column it sits in does the rest.
class CatalogDragHandle : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogDragHandle(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {20, 28}; }

signals:
    void dragStarted(QPoint globalPos);
    void dragMoved(QPoint globalPos);
    void dragFinished(QPoint globalPos);
    // The keyboard path: arrow up or down moves the row one place.
    void stepRequested(int delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_pressed = false;
};
