#pragma once

#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "moving_fixtures.h"

#include <QCoroSignal>
#include <QObject>

// What the intake tests share: hooks that record what the intake asks of the views, and a gate
// that holds each pop-up open until the test closes it.
namespace IntakeFixture {

class PopupGate : public QObject
{
    Q_OBJECT
signals:
    void closeAll();
};

struct Recorder {
    QList<qint64> popups;
    QList<qint64> printed;
    int sounds = 0;
    int restores = 0;
    int disputes = 0;
    bool onScreen = true;
    PopupGate gate;

    ~Recorder() { OrderWorkflow::setPrint({}); }

    OrderIntake::Hooks hooks()
    {
        OrderIntake::Hooks h;
        h.popup = [this](qint64 id) -> QCoro::Task<> {
            popups << id;
            co_await qCoro(&gate, &PopupGate::closeAll);
        };
        h.dispute = [this](IfoodHandshakeDispute, Order, Provider) -> QCoro::Task<> {
            ++disputes;
            co_return;
        };
        h.playSound = [this] { ++sounds; };
        h.restoreWindow = [this]() -> QCoro::Task<> {
            ++restores;
            co_return;
        };
        h.onScreen = [this] { return onScreen; };
        // The order workflow's prints come here instead of to the printers, until the recorder goes.
        OrderWorkflow::setPrint([this](Order order) -> QCoro::Task<> {
            printed << order.id.value_or(-1);
            co_return;
        });
        return h;
    }
};

inline std::shared_ptr<Provider> dmConnection(qint64 id = 7)
{
    return MovingFixtures::connection(id, ProviderEnum::deliverymuch, QStringLiteral("dm-token"),
                                      MovingFixtures::pinnedNow().addDays(1));
}

// A Delivery Much event: its order goes to the backend as a relay map, no marketplace call.
inline Event dmEvent(const QString &id, EventTypeEnum type, const Provider &provider, int minutesAgo = 1)
{
    Event e;
    e.id = id;
    e.orderId = id;
    e.provider = provider;
    e.type = type;
    e.payload = Json{{"id", id.toStdString()}};
    e.createdAt = MovingFixtures::pinnedNow().addSecs(-60 * minutesAgo);
    return e;
}

inline Json orderMessage(qint64 id, const char *status, const char *provider)
{
    Json payload = Json::parse(MovingFixtures::backendOrder(id, status).toStdString());
    if (provider)
        payload["provider"] = Json{{"id", 7}, {"provider", provider}, {"status", "active"}};
    return Json{{"type", "broadcast"}, {"event", "order_update"}, {"payload", payload}};
}

} // namespace IntakeFixture
