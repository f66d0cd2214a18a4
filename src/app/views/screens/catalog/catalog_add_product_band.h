#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The "Adicionar produto" strip at the foot of a category: a plus and the text, tinted while the
// pointer is over it.
class CatalogAddProductBand : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogAddProductBand(QWidget *parent = nullptr);

    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override { return {320, 48}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    qreal m_tint = 0; // 0 idle .. 1 hovered
    QVariantAnimation m_fade;
};
