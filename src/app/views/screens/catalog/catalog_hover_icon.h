#pragma once

#include "helpers/app_icons.h"

#include <QColor>
#include <QToolButton>

// An icon button of the menu rows: grey, and the given colour while the pointer is over it.
class CatalogHoverIcon : public QToolButton
{
    Q_OBJECT
public:
    CatalogHoverIcon(AppIcons::Shape shape, const QString &label, const QColor &hoverColor, QWidget *parent = nullptr);

    void setShape(AppIcons::Shape shape, const QString &label);
    bool hovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AppIcons::Shape m_shape;
    QColor m_hoverColor;
    bool m_hovered = false;
};
