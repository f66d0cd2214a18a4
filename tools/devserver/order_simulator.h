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
    // Training: once the app listens (its first realtime join), an order a few seconds in and an
    // iFood dispute soon after, so a newcomer meets each kind of moment in the first minutes;
    // then the usual pace.
    void startGuided();

private:
    void scheduleNext();
    void tick();
    void marketplaceChange();
    void runGuided();
    void openDispute();

    DevContext &m_context;
    OrdersApi &m_orders;
    std::mt19937 m_rng{std::random_device{}()};
    bool m_guided = false;
};
