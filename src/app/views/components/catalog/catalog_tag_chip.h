#pragma once

#include <QAbstractButton>

// A selectable pill for one product tag ("selo"): filled with a tint of the accent when chosen.
class CatalogTagChip : public QAbstractButton
{
    Q_OBJECT
public:
    CatalogTagChip(const QString &value, const QString &label, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
};
