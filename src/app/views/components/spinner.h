#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// An indeterminate progress arc. It turns only while it is visible.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int size = 24, QWidget *parent = nullptr);

    // Invalid: the accent of the current theme.
    void setColor(const QColor &color);
    void setLineWidth(qreal width);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    qreal m_lineWidth;
    QColor m_color;
    QVariantAnimation m_turn;
};
