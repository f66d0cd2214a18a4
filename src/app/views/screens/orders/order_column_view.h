#pragma once

#include "order_board_layout.h"

#include <QWidget>

class QLabel;
class OrderCardList;

// One column of the board: a coloured dot, the title on one line, the count of its cards, and
// the cards scrolling below.
class OrderColumnView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    explicit OrderColumnView(QWidget *parent = nullptr);

    // Title, colour and orders of `column`; only what changed is redrawn.
    void setColumn(OrderBoardColumn column);

    QString title() const;
    int count() const { return m_count; }
    QColor color() const { return m_color; }
    QLabel *countBadge() const { return m_badge; }
    OrderCardList *cardList() const { return m_list; }

private:
    QWidget *m_dot = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    OrderCardList *m_list = nullptr;
    QColor m_color;
    QString m_fullTitle;
    int m_count = -1;
};
