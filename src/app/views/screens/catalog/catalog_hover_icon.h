#pragma once

#include "helpers/app_icons.h"

#include <QAbstractButton>
#include <QColor>

// An icon button of the menu rows: grey, and the given colour while the pointer is over it.
// Painted by hand, without a style sheet: a big menu has thousands of them.
class CatalogHoverIcon : public QAbstractButton
{
    Q_OBJECT
public:
    CatalogHoverIcon(AppIcons::Shape shape, const QString &label, const QColor &hoverColor, QWidget *parent = nullptr);

    void setShape(AppIcons::Shape shape, const QString &label);
    AppIcons::Shape shape() const { return m_shape; }
    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AppIcons::Shape m_shape;
    QColor m_hoverColor;
    bool m_hovered = false;
};
