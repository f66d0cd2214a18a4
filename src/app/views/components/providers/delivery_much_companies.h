#pragma once

#include "models/deliverymuch/delivery_much_company.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class DeliveryMuchCompanyItem;
class QGridLayout;
class QScrollArea;

// The body of the "Suas lojas" dialog of an active Delivery Much connection: its stores, loaded
// one after another. Stores that fail to load are tried again 3 s later while at least one store
// shows; when none loads, the placeholders stay.
class DeliveryMuchCompanies : public QWidget
{
    Q_OBJECT
public:
    explicit DeliveryMuchCompanies(Provider provider, QWidget *parent = nullptr);

    // Opens the dialog over the window of `parent`; returns at once.
    static void open(const Provider &provider, QWidget *parent);
    // The same, finishing when the dialog closes.
    static QCoro::Task<> show(Provider provider, QWidget *context);

    // The store ids listed on the connection (none when absent).
    static QStringList companyIdsOf(const Provider &provider);
    // floor(width / 250), between 1 and 4.
    static int columnsFor(int width);

    bool isLoading() const { return m_loading; }
    const QList<DeliveryMuchCompany> &companies() const { return m_companies; }
    // Ids not loaded yet.
    const QStringList &pendingIds() const { return m_companyIds; }
    QList<DeliveryMuchCompanyItem *> items() const;
    bool retryPending() const { return m_retry.isActive(); }
    int columns() const { return m_columns; }

    QSize sizeHint() const override;

signals:
    // A loading pass ended (for tests and the gallery).
    void passFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadPass();
    void startPass();
    void rebuild();
    void place();
    int maxBodyHeight() const;

    Provider m_provider;
    QStringList m_companyIds;
    QList<DeliveryMuchCompany> m_companies;
    bool m_loading = true;
    bool m_passRunning = false;
    QTimer m_retry;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QList<QWidget *> m_cells;
    int m_columns = 1;
};
