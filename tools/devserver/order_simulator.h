#pragma once

#include <QObject>

#include <random>

struct DevContext;
class OrdersApi;

// --simulate: keeps the demo board alive with new orders every 20 to 60 s and, now and then,
// a change made on the marketplace's side.
class OrderSimulator : public QObject
{
    Q_OBJECT

public:
    OrderSimulator(DevContext &context, OrdersApi &orders, QObject *parent = nullptr);
    void start();

private:
    void scheduleNext();
    void tick();
    void marketplaceChange();

    DevContext &m_context;
    OrdersApi &m_orders;
    std::mt19937 m_rng{std::random_device{}()};
};
