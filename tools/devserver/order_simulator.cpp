/*
 * Keeps the demo store busy by creating orders and moving existing ones along, with waits that go
 * through TimeScale. The random flow is a chain of single timers: scheduleNext() waits, tick()
 * acts and then calls scheduleNext() again. The guided flow first waits for a client to join the
 * hub, plays a fixed opening and then enters the same chain.
 */
#include "order_simulator.h"

#include "delivery_much_simulator.h"
#include "demo_seed.h"
#include "dev_context.h"
#include "ifood_simulator.h"
#include "orders_api.h"
#include "phoenix_hub.h"
#include "time_scale.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSimulate, "ridodor.devserver.simulate")

OrderSimulator::OrderSimulator(DevContext &context, OrdersApi &orders, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_orders(orders)
{
}

void OrderSimulator::start()
{
    scheduleNext();
}

void OrderSimulator::startGuided()
{
    // The seed's dispute would meet the newcomer at the first poll, before any order: it comes
    // in its turn instead.
    m_context.ifood->forgetEventsWithCode("HSD");
    connect(m_context.hub, &PhoenixHub::joined, this, [this] {
        // The signal can come again, for instance after a reconnection; the flag lets the opening
        // play only once.
        if (m_guided)
            return;
        m_guided = true;
        runGuided();
    });
}

// The three waits all count from the first join, not from one another. At scale 1 the random flow
// is armed after 60 seconds, so its first order comes 80 to 120 seconds after joining.
void OrderSimulator::runGuided()
{
    TimeScale::after(3000, this, [this] {
        std::string error;
        if (!m_orders.createOrder(DemoSeed::kStoreId, "storefront", Json::object(), error))
            qCWarning(lcSimulate) << "pedido do treino recusado:" << QString::fromStdString(error);
    });
    // iFood brings it at the next poll, within half a minute.
    TimeScale::after(20000, this, [this] { openDispute(); });
    TimeScale::after(60000, this, [this] { scheduleNext(); });
}

// Prefers an order already confirmed, taking the first by id. If there is none, it creates an
// iFood order and opens the dispute on that one, whatever its state, since emitEvent() only needs
// the order to be known.
void OrderSimulator::openDispute()
{
    std::vector<std::string> ids = m_context.ifood->orderIdsInState("CONFIRMED");
    if (ids.empty()) {
        std::string error;
        const auto created = m_orders.createOrder(DemoSeed::kStoreId, "ifood", Json::object(), error);
        if (!created) {
            qCWarning(lcSimulate) << "pedido do iFood do treino recusado:" << QString::fromStdString(error);
            return;
        }
        ids.push_back((*created)["order_id"].get<std::string>());
    }
    if (m_context.ifood->emitEvent(ids.front(), "HSD", nullptr))
        qCInfo(lcSimulate) << "negociação do iFood aberta";
}

// Arms one timer for one tick. Each outside call begins a chain of its own, so a second call would
// double the rate of orders.
void OrderSimulator::scheduleNext()
{
    const int seconds = std::uniform_int_distribution<int>(20, 60)(m_rng);
    TimeScale::after(seconds * 1000.0, this, [this] { tick(); });
}

void OrderSimulator::tick()
{
    // The storefront is always in the list, so it is never empty and size() - 1 below cannot wrap
    // around. Each active connection adds one equal chance: with two of them, the storefront gets
    // about a third of the orders.
    std::vector<std::string> marketplaces{"storefront"};
    for (const ProviderRecord *p : m_context.state.providersOf(DemoSeed::kStoreId))
        if (p->status == "active")
            marketplaces.push_back(p->provider);
    const std::string chosen = marketplaces[std::uniform_int_distribution<size_t>(0, marketplaces.size() - 1)(m_rng)];
    std::string error;
    if (m_orders.createOrder(DemoSeed::kStoreId, chosen,
                             {{"scheduled", std::bernoulli_distribution(0.1)(m_rng)}}, error))
        qCInfo(lcSimulate) << "novo pedido simulado em" << QString::fromStdString(chosen);
    else
        qCWarning(lcSimulate) << "pedido simulado recusado:" << QString::fromStdString(error);
    // Drawn whether or not the order above was accepted.
    if (std::bernoulli_distribution(0.35)(m_rng))
        marketplaceChange();
    // Reached after a refusal as well; without this call the chain would end.
    scheduleNext();
}

// Makes at most one change per call, trying the sources in a fixed order: while iFood has a
// dispatched order, the others wait.
void OrderSimulator::marketplaceChange()
{
    // The list must not be empty, or size() - 1 would wrap to a huge index; both callers test for
    // that first.
    auto pick = [this](const std::vector<std::string> &ids) {
        return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(m_rng)];
    };
    // iFood: a delivered order concludes; the courier side decides that, not the store.
    if (const auto dispatched = m_context.ifood->orderIdsInState("DISPATCHED"); !dispatched.empty()) {
        m_context.ifood->emitEvent(pick(dispatched), "CON", nullptr);
        qCInfo(lcSimulate) << "iFood concluiu um pedido";
        return;
    }
    if (const auto ready = m_context.deliveryMuch->documentIds("READY"); !ready.empty()) {
        m_context.deliveryMuch->setState(pick(ready), "CLOSED", "DELIVERED");
        qCInfo(lcSimulate) << "Delivery Much concluiu um pedido";
        return;
    }
    // Relayed and storefront: a dispatched order is delivered, or a fresh one is called off.
    for (const StoredOrder *o : m_context.state.ordersOf(DemoSeed::kStoreId)) {
        // An order whose connection is not found counts as a storefront order. iFood and Delivery
        // Much orders are skipped because their own simulators hold their state and were handled
        // above.
        const ProviderRecord *p = m_context.state.provider(o->providerId);
        const std::string marketplace = p ? p->provider : "storefront";
        if (marketplace == "ifood" || marketplace == "deliverymuch")
            continue;
        const Json status = o->data.value("status", Json());
        if (status == "dispatched") {
            // Returns right after the change, so the loop does not go on with pointers collected
            // before it.
            m_orders.changeStatus(o->id, "concluded", nullptr);
            qCInfo(lcSimulate) << "pedido concluído pelo marketplace";
            return;
        }
        // Drawn separately for each fresh order the loop reaches: with two of them and nothing
        // dispatched, the chance that one is cancelled is 1 - 0.7 * 0.7 = 0.51.
        if (status == "created" && std::bernoulli_distribution(0.3)(m_rng)) {
            m_orders.changeStatus(o->id, "cancelled", "Cliente cancelou pelo aplicativo");
            qCInfo(lcSimulate) << "pedido cancelado pelo cliente";
            return;
        }
    }
}
