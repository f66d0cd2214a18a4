/*
 * Counts the jobs that reach a private CUPS queue to check that a confirmed order is printed
 * exactly once. Each row confirms an order in one way, with the fake server answering for the
 * marketplace and the backend, and then feeds in the echo of that confirmation. Echoes are handed
 * straight to OrderWorkflow::takeEvent or OrderIntake::_onOrderEvent instead of arriving over the
 * network. The last test swaps the real print for a coroutine it controls, to show that accepting
 * an order does not wait for the printer.
 */
#include "test_registry.h"
#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "helpers/loading_overlay.h"
#include "moving_fixtures.h"
#include "private_cups.h"
#include "repositories/event_journal.h"
#include "run_task.h"
#include "test_env.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWidget>

using namespace MovingFixtures;

namespace {
// A backend order of that marketplace (none: the storefront) in that status.
Json printOnceOrder(qint64 id, const char *marketplace, const char *status)
{
    // The id and status go into the backend's usual order JSON, whose products are then replaced
    // by a single item.
    Json json = Json::parse(backendOrder(id, status).toStdString());
    json["products"] = Json::parse(R"([{"product":{"name":"Pastel","price":"10"},"quantity":1,"unit_price":"10"}])");
    if (marketplace) {
        // These ids must match the connections that init signs in: 10, 20 and 30. Any name other
        // than the first two falls through to 30. QByteArray makes this a comparison of text, not
        // of pointers.
        const qint64 connection = QByteArray(marketplace) == "ifood" ? 10 : QByteArray(marketplace) == "deliverymuch" ? 20 : 30;
        json["provider"] = Json{{"id", connection}, {"provider", marketplace}, {"status", "active"}};
    }
    return json;
}

QByteArray printOnceBody(const Json &json) { return QByteArray::fromStdString(json.dump()); }

Event printOnceEvent(const QString &id, const QString &orderId, EventTypeEnum type, const Provider &provider)
{
    Event e;
    e.id = id;
    e.orderId = orderId;
    e.provider = provider;
    e.type = type;
    e.payload = Json{{"id", orderId.toStdString()}};
    e.createdAt = pinnedNow();
    return e;
}

Json printOnceBroadcast(const Json &order)
{
    return Json{{"type", "broadcast"}, {"event", "order_update"}, {"payload", order}};
}

// Ends when `release` fires: a print that the printer takes its time over.
class SlowPrinter : public QObject
{
    Q_OBJECT
signals:
    // Not remembered if nobody is waiting yet, so it must be emitted after the print has reached
    // its co_await.
    void release();
};
} // namespace

// The one print rule, on real print jobs: each way an order becomes confirmed, followed by the
// echo that each marketplace sends of that same confirmation, comes out of the printer once.
class TestMovingPrintOnce : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    QWidget m_root;
    std::shared_ptr<Provider> m_ifood;
    std::shared_ptr<Provider> m_dm;
    std::shared_ptr<Provider> m_anotaai;

    // The returned order is a copy with the old status; tests call changeStatus on it while the
    // board's own entry moves on.
    Order onBoard(qint64 id, const char *marketplace, const char *status)
    {
        const Order order = Order::fromJson(printOnceOrder(id, marketplace, status));
        ordersQueue().replaceOrAppend(order);
        return order;
    }

    // The intake's take of a marketplace event, with the board's copy from before it.
    void takeEvent(const Event &event)
    {
        // Copied before the call, since taking the event changes the board. For a repeated event
        // this copy is already confirmed, which is how the second one can be told from a new
        // confirmation. It stays empty if the order is not on the board.
        std::optional<Order> before;
        for (const Order &o : ordersQueue().value())
            if (o.providerOrderId == event.orderId)
                before = o;
        TestTasks::run(OrderWorkflow::takeEvent(event, before, {}));
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        LoadingOverlay::installOn(&m_root);
        QVERIFY(m_server.start());
        pointAt(m_server);
        // Ten hex digits of a fresh UUID keep the queue name from clashing with one left by
        // another run. Id128 has no braces or hyphens, so the first ten characters are all digits
        // of the id.
        m_queue = QStringLiteral("once%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
    }
    void cleanupTestCase() { PrivateCups::removeQueue(m_queue); }
    void init()
    {
        m_server.reset();
        AppClock::pin(pinnedNow());
        Timing::setScale(0.01);
        m_ifood = connection(10, ProviderEnum::ifood, QStringLiteral("ifood-at"), pinnedNow().addDays(1));
        m_dm = connection(20, ProviderEnum::deliverymuch, QStringLiteral("dm-token"), std::nullopt);
        m_anotaai = connection(30, ProviderEnum::anotaai, std::nullopt, std::nullopt);
        signIn({m_ifood, m_dm, m_anotaai});
        // The popup list, the popup flag and the settings are global and outlive a test, so each
        // row puts them into a known state.
        ordersToShow().clear();
        orderPopupOpen() = false;
        Setting s = settings().value();
        s.orderPopup = true;
        settings().setValue(s);
    }
    void cleanup()
    {
        // Drops any print function a test has set, since it may refer to that test's local
        // variables and the other tests need real print jobs.
        OrderWorkflow::setPrint({});
        currentUser().setValue(nullptr);
        EventJournal(1).clear();
        AppClock::unpin();
        Timing::setScale(0.001);
    }

    void eachConfirmationPrintsOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Delivery Much accept, then its own word of it") << "deliverymuch";
        QTest::newRow("relayed accept, then its broadcast") << "anotaai";
        QTest::newRow("storefront accept, then its broadcast") << "storefront";
        QTest::newRow("iFood accept, then its CFM event twice") << "ifood";
        QTest::newRow("broadcast of a new confirmed order, then again") << "broadcast";
    }
    void eachConfirmationPrintsOnce()
    {
        QFETCH(QString, path);
        // The job folder is not emptied between rows, so the tests count from here. If four
        // earlier rows left one job each, before is 4 and this row must end at 5.
        const int before = PrivateCups::jobsIn(m_folder).size();
        if (path == QLatin1String("deliverymuch")) {
            const Order order = onBoard(5, "deliverymuch", "created");
            m_server.on("PATCH", "/dm/orders/p-5/accept", {204, {}});
            m_server.onJson("POST", "/api/orders", 200, printOnceBody(printOnceOrder(5, "deliverymuch", "confirmed")));
            QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::confirmed)));
            takeEvent(printOnceEvent(QStringLiteral("p-5"), QStringLiteral("p-5"), EventTypeEnum::confirmed, *m_dm));
        } else if (path == QLatin1String("anotaai") || path == QLatin1String("storefront")) {
            const bool storefront = path == QLatin1String("storefront");
            const char *marketplace = storefront ? nullptr : "anotaai";
            const Order order = onBoard(6, marketplace, "created");
            const Json confirmed = printOnceOrder(6, marketplace, "confirmed");
            // The storefront answers the status change with the order wrapped in "data", while a
            // relayed order is saved by a POST that returns it bare. The same JSON then serves as
            // the broadcast, so the echo brings nothing new.
            if (storefront)
                m_server.onJson("PUT", "/api/orders/6/status", 200, printOnceBody(Json{{"data", confirmed}}));
            else
                m_server.onJson("POST", "/api/orders", 200, printOnceBody(confirmed));
            QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::confirmed)));
            OrderIntake intake;
            intake.start({});
            intake._onOrderEvent(printOnceBroadcast(confirmed));
            intake.stop();
        } else if (path == QLatin1String("ifood")) {
            const Order order = onBoard(7, "ifood", "created");
            m_server.on("POST", "/ifood/order/v1.0/orders/p-7/confirm", {202, {}});
            // Any poll that follows the move finds nothing, so the confirmation can only come from
            // the two events handed over below.
            m_server.on("GET", "/ifood/events/v1.0/events:polling", {204, {}});
            m_server.onJson("GET", "/ifood/order/v1.0/orders/p-7", 200, R"({"id":"p-7"})");
            m_server.onJson("POST", "/api/orders", 200, printOnceBody(printOnceOrder(7, "ifood", "confirmed")));
            QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::confirmed)));
            // The operator's move sends the call only: iFood's event is what confirms it.
            QTest::qWait(300);
            // The wait above gives a print started too early time to reach the folder; an
            // immediate count could miss it.
            QCOMPARE(PrivateCups::jobsIn(m_folder).size(), before);
            takeEvent(printOnceEvent(QStringLiteral("e-1"), QStringLiteral("p-7"), EventTypeEnum::confirmed, *m_ifood));
            // Same order but a new event id, so recognising repeated ids would not be enough: the
            // order's own state has to prevent the second print.
            takeEvent(printOnceEvent(QStringLiteral("e-2"), QStringLiteral("p-7"), EventTypeEnum::confirmed, *m_ifood));
        } else {
            // The popup hook finishes at once, so an intake with popups switched on has no dialog
            // to wait for. Order 8 is not on the board beforehand: the first broadcast brings it
            // in and the second repeats it.
            OrderIntake::Hooks hooks;
            hooks.onScreen = [] { return true; };
            hooks.popup = [](qint64) -> QCoro::Task<> { co_return; };
            OrderIntake intake;
            intake.start(hooks);
            const Json confirmed = printOnceOrder(8, nullptr, "confirmed");
            intake._onOrderEvent(printOnceBroadcast(confirmed));
            intake._onOrderEvent(printOnceBroadcast(confirmed));
            // Waits for the job before stopping the intake, so that stop() cannot cut off a print
            // still on its way.
            QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), before + 1, 20000);
            intake.stop();
        }
        // Returns as soon as the count fits, so alone it would miss a second job that arrives
        // later. The fixed wait and the second comparison catch that one.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), before + 1, 20000);
        // Nothing else is on its way: the count holds.
        QTest::qWait(1500);
        QCOMPARE(PrivateCups::jobsIn(m_folder).size(), before + 1);
        QCOMPARE(ordersQueue().value().last().status, OrderStatusEnum(OrderStatusEnum::confirmed));
    }

    // The operator gets the order back as soon as Delivery Much and the backend answered; the
    // printer finishes when it finishes, and the ticket is still printed once.
    void deliveryMuchAcceptDoesNotWaitForThePrinter()
    {
        SlowPrinter printer;
        QList<qint64> started;
        bool printEnded = false;
        // Notes the order id, then stays suspended until release fires. The order is taken by
        // value because the coroutine keeps using its own frame after the caller has moved on.
        OrderWorkflow::setPrint([&](Order order) -> QCoro::Task<> {
            started << order.id.value_or(0);
            co_await qCoro(&printer, &SlowPrinter::release);
            printEnded = true;
        });
        const Order order = onBoard(9, "deliverymuch", "created");
        m_server.on("PATCH", "/dm/orders/p-9/accept", {204, {}});
        m_server.onJson("POST", "/api/orders", 200, printOnceBody(printOnceOrder(9, "deliverymuch", "confirmed")));

        // If the accept waited for the print it could not finish here, because release is emitted
        // only further down.
        QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::confirmed)));
        QCOMPARE(started, QList<qint64>{9});
        QVERIFY(!printEnded);
        QVERIFY(!LoadingOverlay::isVisible());
        QCOMPARE(ordersQueue().getOrderById(9)->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QVERIFY(!ordersQueue().getOrderById(9)->backendSaveFailed);

        emit printer.release();
        // The coroutine may resume through the event loop, so the flag is polled rather than read
        // once.
        QTRY_VERIFY(printEnded);
        // Still a single entry after the print has ended: finishing it must not start another.
        QCOMPARE(started, QList<qint64>{9});
    }
};

RIDODOR_TEST_MAIN(TestMovingPrintOnce)
#include "test_moving_print_once.moc"
