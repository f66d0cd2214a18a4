#pragma once

#include "models/provider.h"

#include <QList>
#include <QWidget>

class QGridLayout;

// The connections grid: the express-delivery card, the add card, then one card per connection in
// list order. As many columns as 250-point cells fit, from 1 to 4, 12 points apart.
class ProviderList : public QWidget
{
    Q_OBJECT
public:
    explicit ProviderList(QWidget *parent = nullptr);

    static int columnsFor(int width);
    int columns() const { return m_columns; }

    // While `loading`, three placeholder connections drawn as skeletons stand in for the list.
    void setProviders(const QList<Provider> &providers, bool loading);
    // The cells in grid order.
    QList<QWidget *> cells() const { return m_cells; }

signals:
    void addRequested();
    void signInRequested(const Provider &provider);
    void removeRequested(const Provider &provider);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_cells;
    int m_columns = 1;
};
