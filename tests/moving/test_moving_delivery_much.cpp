/*
 * Drives polling, status moves and company settings for Delivery Much against a fake HTTP server,
 * checking both the requests sent and the state left behind. Polls mostly go through OrderIntake,
 * which returns the new events and also files them in the events queue; moves go through
 * OrderWorkflow, which calls the marketplace first and saves to the backend second. Every test
 * starts from a reset server, a pinned clock, one connection and empty queues. Several tests
 * answer the backend save from a handler, which lets them look at shared state while that save is
 * still under way.
 */
#include "test_registry.h"
#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "core/errors.h"
#include "helpers/loading_overlay.h"
#include "printing/print_journal.h"
#include "moving_fixtures.h"
#include "run_task.h"
#include "services/providers/provider_delivery_much_service.h"
#include "test_env.h"

#include <QFile>
#include <QTest>
#include <QWidget>

using namespace MovingFixtures;

namespace {
// Builds one entry of the "docs" list. Status and stage are separate inputs, since the order's
// state depends on both: CANCELED with stage CONFIRMED is expected to read as cancelled. The
// four-argument arg() substitutes in a single pass, so a value is never scanned for placeholders.
QByteArray dmTestDoc(const char *id, const char *status, const char *stage, const char *method = "DELIVERY")
{
    return QStringLiteral(R"({"id":"%1","status":"%2","stage":"%3","created_at":"2026-12-14T18:40:00Z",)"
                          R"("updated_at":"2026-12-14T18:41:00Z","delivery_form":{"method":"%4"}})")
        .arg(QLatin1String(id), QLatin1String(status), QLatin1String(stage), QLatin1String(method))
        .toUtf8();
}
} // namespace

// Members are built in declaration order, so the test environment exists before the server and the
// widget, and it is destroyed after them.
class TestMovingDeliveryMuch : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::shared_ptr<Provider> m_dm;
    QWidget m_root;

private slots:
    void initTestCase()
    {
        LoadingOverlay::installOn(&m_root);
        QVERIFY(m_server.start());
        // The addresses are read from the server, so this follows a successful start().
        pointAt(m_server);
    }
    void init()
    {
        // Tests count requests from zero and index into them, so what an earlier test sent must
        // not linger.
        m_server.reset();
        AppClock::pin(pinnedNow());
        m_dm = connection(20, ProviderEnum::deliverymuch, QStringLiteral("dm-token"), std::nullopt);
        m_dm->shouldPoll = true;
        signIn({m_dm});
    }
    // Qt Test calls this after each test function and data row, also after a failed one, so the
    // pinned clock does not leak.
    void cleanup() { AppClock::unpin(); }

    void pollRules_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("known"); // -1: not on the board; else its status
        QTest::addColumn<bool>("saveFailed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("acked");
        const int none = -1;
        QTest::newRow("new and waiting") << dmTestDoc("d1", "OPEN", "WAITING_COMPANY") << none << false << true << true;
        // An order not on the board is taken in only while it is waiting or confirmed. One first
        // seen at a later stage, cancelled or closed gives no event and is not acknowledged
        // either.
        QTest::newRow("new and already ready") << dmTestDoc("d1", "OPEN", "READY") << none << false << false << false;
        QTest::newRow("new and cancelled") << dmTestDoc("d1", "CANCELED", "WAITING_COMPANY") << none << false << false << false;
        QTest::newRow("new and closed") << dmTestDoc("d1", "CLOSED", "DELIVERED") << none << false << false << false;
        QTest::newRow("new and confirmed") << dmTestDoc("d1", "OPEN", "CONFIRMED") << none << false << true << true;
        QTest::newRow("new, unknown stage") << dmTestDoc("d1", "OPEN", "ON_THE_WAY") << none << false << false << false;
        QTest::newRow("known, same status") << dmTestDoc("d1", "OPEN", "CONFIRMED") << int(OrderStatusEnum::confirmed)
                                            << false << false << false;
        // READY depends on the delivery method: with PICKUP it does not count as dispatched, so a
        // board order in dispatched has changed and gives an event. Known orders are not
        // acknowledged again.
        QTest::newRow("known, ready for pickup is not dispatched")
            << dmTestDoc("d1", "OPEN", "READY", "PICKUP") << int(OrderStatusEnum::dispatched) << false << true << false;
        QTest::newRow("known, moved on") << dmTestDoc("d1", "CANCELED", "CONFIRMED") << int(OrderStatusEnum::confirmed)
                                         << false << true << false;
        // Same document and board status as the row above; only the failed-save flag differs, so
        // the flag alone must silence the event.
        QTest::newRow("known, backend save failed") << dmTestDoc("d1", "CANCELED", "CONFIRMED")
                                                    << int(OrderStatusEnum::confirmed) << true << false << false;
    }
    void pollRules()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, known);
        QFETCH(bool, saveFailed);
        QFETCH(bool, taken);
        QFETCH(bool, acked);
        // With -1 the orders queue stays as signIn() left it, empty, which makes the document's
        // order a new one.
        if (known >= 0) {
            Order o = order(5, QStringLiteral("d1"), *m_dm, OrderStatusEnum::Value(known));
            o.backendSaveFailed = saveFailed;
            ordersQueue().setValue({o});
        }
        m_server.onJson("GET", "/dm/orders", 200, R"({"docs":[)" + doc + "]}");
        // Registered for every row, so an unexpected acknowledgement gets a normal answer and is
        // caught by the count below.
        m_server.on("PATCH", "/dm/orders/d1/receive", {204, {}});
        const auto events = TestTasks::run(OrderIntake::pollConnection(*m_dm));
        QCOMPARE(events.size(), taken ? 1 : 0);
        const auto list = m_server.requestsTo(QStringLiteral("/dm/orders"));
        // One match is expected even in rows that also call /dm/orders/d1/receive, and the target
        // carries a query: the lookup goes by the whole path without the query, not by prefix.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].target, QByteArray("/dm/orders?limit=500"));
        QCOMPARE(list[0].header("authorization"), QByteArray("Bearer dm-token"));
        const auto acks = m_server.requestsTo(QStringLiteral("/dm/orders/d1/receive"));
        QCOMPARE(acks.size(), acked ? 1 : 0);
        if (acked) {
            QCOMPARE(acks[0].method, QByteArray("PATCH"));
            QVERIFY(acks[0].body.isEmpty());
        }
    }

    void pollKeepsDocumentOrder()
    {
        m_server.onJson("GET", "/dm/orders", 200,
                        "{\"docs\":[" + dmTestDoc("d1", "OPEN", "WAITING_COMPANY") + "," + dmTestDoc("d2", "OPEN", "WAITING_COMPANY")
                            + "]}");
        m_server.on("PATCH", "/dm/orders/d1/receive", {204, {}});
        m_server.on("PATCH", "/dm/orders/d2/receive", {204, {}});
        // Calls the service directly, without OrderIntake, so this covers the order of the
        // service's own events and acknowledgements.
        ProviderDeliveryMuchService service;
        const auto events = TestTasks::run(service.poll(*m_dm));
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].orderId, QStringLiteral("d1"));
        // Request 0 is the list itself; the acknowledgements follow one at a time in document
        // order.
        QCOMPARE(m_server.requests()[1].path, QStringLiteral("/dm/orders/d1/receive"));
        QCOMPARE(m_server.requests()[2].path, QStringLiteral("/dm/orders/d2/receive"));
    }

    // Delivery Much events carry their order's id: a later state of a handled order is still news.
    void laterStateOfAHandledOrderIsTakenIn()
    {
        eventsQueue().setValue({});
        m_server.onJson("GET", "/dm/orders", 200, "{\"docs\":[" + dmTestDoc("d1", "OPEN", "WAITING_COMPANY") + "]}");
        m_server.on("PATCH", "/dm/orders/d1/receive", {204, {}});
        auto created = TestTasks::run(OrderIntake::pollConnection(*m_dm));
        QCOMPARE(created.size(), 1);
        // The first poll has already filed its event in the queue. The list is edited as a local
        // value and set back, leaving the "created" event marked as handled while the order sits
        // on the board as confirmed.
        QList<Event> queue = eventsQueue().value();
        queue[0].handled = true;
        eventsQueue().setValue(queue);
        ordersQueue().setValue({order(1, QStringLiteral("d1"), *m_dm, OrderStatusEnum::confirmed)});

        m_server.reset();
        // The order id is the same as in the first poll, so comparing ids alone would drop this
        // document as already handled.
        m_server.onJson("GET", "/dm/orders", 200, "{\"docs\":[" + dmTestDoc("d1", "CANCELED", "CONFIRMED") + "]}");
        const auto cancelled = TestTasks::run(OrderIntake::pollConnection(*m_dm));
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled[0].type.name(), QStringLiteral("cancelled"));
        // The same state delivered again is a repeat.
        QVERIFY(TestTasks::run(OrderIntake::pollConnection(*m_dm)).isEmpty());
        // One created and one cancelled event; the repeated poll must return nothing and add
        // nothing.
        QCOMPARE(eventsQueue().value().size(), 2);
    }

    void pollFailsWhole_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("ackStatus");
        QTest::addColumn<QString>("key");
        // created_at is "x" in this row and the next, yet the reported key must be the field that
        // is really broken: a wrong type here, an absent field there.
        QTest::newRow("status not text") << QByteArray(R"({"docs":[{"id":"d1","status":1,"stage":"READY","created_at":"x","updated_at":"y"}]})")
                                         << 204 << "status";
        QTest::newRow("updated_at missing") << QByteArray(R"({"docs":[{"id":"d1","status":"OPEN","stage":"READY","created_at":"x"}]})")
                                            << 204 << "updated_at";
        // The list is valid here and only the acknowledgement fails. An empty key marks the row
        // that must end in a CustomException without a parse key.
        QTest::newRow("acknowledgement refused") << "{\"docs\":[" + dmTestDoc("d1", "OPEN", "WAITING_COMPANY") + "]}" << 500 << "";
    }
    void pollFailsWhole()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, ackStatus);
        QFETCH(QString, key);
        m_server.onJson("GET", "/dm/orders", 200, body);
        m_server.on("PATCH", "/dm/orders/d1/receive", {ackStatus, {}});
        try {
            TestTasks::run(OrderIntake::pollConnection(*m_dm));
            // Reached only if the poll returns normally, which would mean the failure was
            // swallowed.
            QFAIL("a broken poll passed");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        } catch (const CustomException &) {
            QVERIFY(key.isEmpty());
        }
        // No event may be left behind, not even for d1 in the refused acknowledgement row, where
        // the document itself was readable.
        QVERIFY(eventsQueue().value().isEmpty());
    }

    void pollWithoutDocsGivesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204") << 204 << QByteArray();
        // Valid JSON of the wrong shape counts as nothing to report, unlike a broken entry inside
        // a proper list, which fails the poll.
        QTest::newRow("docs not a list") << 200 << QByteArray(R"({"docs":{}})");
        QTest::newRow("a bare list") << 200 << QByteArray("[]");
    }
    void pollWithoutDocsGivesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server.on("GET", "/dm/orders", {status, body});
        QVERIFY(TestTasks::run(OrderIntake::pollConnection(*m_dm)).isEmpty());
        // Just the list request: an empty result is neither retried nor followed by an
        // acknowledgement.
        QCOMPARE(m_server.requests().size(), 1);
    }

    void statusChanges_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("saved");
        QTest::newRow("confirmed") << int(OrderStatusEnum::confirmed) << "/dm/orders/d1/accept" << QByteArray() << "confirmed";
        QTest::newRow("readyPickup") << int(OrderStatusEnum::readyPickup) << "/dm/orders/d1/ready" << QByteArray() << "readyPickup";
        // Delivery Much gets the same "ready" call for readyPickup and dispatched; the two differ
        // only in the status saved to the backend and set on the board.
        QTest::newRow("dispatched") << int(OrderStatusEnum::dispatched) << "/dm/orders/d1/ready" << QByteArray() << "dispatched";
        QTest::newRow("cancelled") << int(OrderStatusEnum::cancelled) << "/dm/orders/d1/cancel"
                                   << QByteArray(R"({"cancellation_description":"Acabou o queijo"})") << "cancelled";
    }
    void statusChanges()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, saved);
        MovingPrompt prompt;
        // The answer is prepared for every row, but only cancelling may put it in a request; the
        // other rows expect an empty body.
        prompt.text = QStringLiteral("Acabou o queijo");
        MovingPromptScope scope(&prompt);
        Order o = order(5, QStringLiteral("d1"), *m_dm);
        o.cancellationReason = QStringLiteral("antes");
        // The moved order starts in front of order 6, so finding it last afterwards shows that a
        // move puts it at the end of the queue.
        ordersQueue().setValue({o, order(6, QStringLiteral("d2"), *m_dm)});
        m_server.on("PATCH", path, {204, {}});
        m_server.onJson("POST", "/api/orders", 200, backendOrder(5));
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::Value(status))));

        const auto sent = m_server.requests();
        // Exactly two calls, in this order: the marketplace must accept the move before the
        // backend hears of it. Each carries its own token, the connection's for the first and the
        // user's for the second.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].method, QByteArray("PATCH"));
        QCOMPARE(sent[0].path, path);
        QCOMPARE(sent[0].body, body);
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer dm-token"));
        QCOMPARE(sent[1].path, QStringLiteral("/api/orders"));
        QCOMPARE(sent[1].header("authorization"), QByteArray("Bearer api-token"));
        const Json map = MovingFixtures::body(sent[1]);
        // "data" is the order as it was before the move; the new state travels only in "status".
        // For the confirmed row the tail is "status":"confirmed","provider_id":20. The comparison
        // is on text, so the key order data, status, provider_id matters too.
        QCOMPARE(QString::fromStdString(map.dump()),
                 QStringLiteral(R"({"data":%1,"status":"%2","provider_id":20})").arg(QString::fromStdString(o.toJson().dump()), saved));

        const auto queued = ordersQueue().value();
        QCOMPARE(*queued.last().id, 5);
        QCOMPARE(queued.last().status, OrderStatusEnum(OrderStatusEnum::Value(status)));
        QVERIFY(!queued.last().backendSaveFailed);
        // The description goes to Delivery Much only.
        QCOMPARE(queued.last().cancellationReason, std::optional<QString>("antes"));
        LoadingOverlay::hide();
    }

    // Once the marketplace has accepted, a failing backend cannot undo the move: it still returns
    // true, the board shows the new status and the order is flagged as unsaved.
    void backendFailureKeepsTheMove()
    {
        Timing::setScale(0.0002);
        const Order o = order(5, QStringLiteral("d1"), *m_dm);
        ordersQueue().setValue({o});
        m_server.on("PATCH", "/dm/orders/d1/accept", {204, {}});
        m_server.on("POST", "/api/orders", {500, {}});
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::confirmed)));
        Timing::setScale(0.001);
        // Four posts: the first attempt and three repeats, all answered with 500.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/orders")).size(), 4);
        const auto moved = ordersQueue().getOrderById(5);
        QCOMPARE(moved->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QVERIFY(moved->backendSaveFailed);

        // From then on the poll leaves it alone.
        m_server.onJson("GET", "/dm/orders", 200, "{\"docs\":[" + dmTestDoc("d1", "CANCELED", "CONFIRMED") + "]}");
        QVERIFY(TestTasks::run(OrderIntake::pollConnection(*m_dm)).isEmpty());
    }

    // A board load landing while the acceptance's save is still out must not put the backend's
    // older copy back: the order would return to "created" and pop up again.
    void loadDuringTheSaveKeepsTheMove()
    {
        const Order o = order(5, QStringLiteral("d1"), *m_dm);
        ordersQueue().setValue({o});
        m_server.on("PATCH", "/dm/orders/d1/accept", {204, {}});
        QString keptByLoad;
        // POST /api/orders has no route of its own, so it lands here. The handler runs after the
        // acceptance was answered and before the save is, which is the moment under test.
        m_server.setFallback([&](const FakeHttpServer::Request &request) -> FakeHttpServer::Response {
            if (request.path != QStringLiteral("/api/orders"))
                return {404, {}};
            // A load sent after the move, answered with the backend's copy of before it.
            const quint64 sent = ordersQueue().changeSerial();
            // The loaded list holds the order as "created". keepChangesSince() corrects the list
            // in place, so its first entry must read "confirmed" afterwards, although the serial
            // was taken after the move.
            QList<Order> loaded{o};
            ordersQueue().keepChangesSince(sent, loaded);
            keptByLoad = loaded.first().status.name();
            return {200, backendOrder(5, "confirmed")};
        });
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::confirmed)));
        // The handler captures locals by reference, so it has to be removed before this function
        // returns.
        m_server.setFallback({});
        QCOMPARE(keptByLoad, QStringLiteral("confirmed"));
        const auto moved = ordersQueue().getOrderById(5);
        QCOMPARE(moved->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QVERIFY(!moved->backendSaveFailed);
        LoadingOverlay::hide();
    }

    // Accepted on Delivery Much with the save still out: a crash now must leave the order in the
    // journal of prints, or the next start loads it confirmed and nothing ever prints it.
    void acceptanceIsJournalledUntilItsReceipt()
    {
        const Order o = order(5, QStringLiteral("d1"), *m_dm);
        ordersQueue().setValue({o});
        m_server.on("PATCH", "/dm/orders/d1/accept", {204, {}});
        QByteArray journalDuringSave;
        // Reading the journal file from inside the save's handler shows what would survive on disk
        // if the program stopped at that moment.
        m_server.setFallback([&](const FakeHttpServer::Request &request) -> FakeHttpServer::Response {
            if (request.path != QStringLiteral("/api/orders"))
                return {404, {}};
            QFile file(PrintJournal::path());
            if (file.open(QIODevice::ReadOnly))
                journalDuringSave = file.readAll();
            return {200, backendOrder(5, "confirmed")};
        });
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::confirmed)));
        m_server.setFallback({});
        // On failure the journal's content is printed, which tells an empty file from one with
        // another order.
        QVERIFY2(journalDuringSave.contains("\"order_id\":5"), journalDuringSave.constData());
        // Once the move has finished nothing may stay pending, or the entry would outlive the
        // order's receipt.
        QCOMPARE(PrintJournal::instance().pendingCount(), 0);
        LoadingOverlay::hide();
    }

    void refusedMoveChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("accept") << int(OrderStatusEnum::confirmed) << "/dm/orders/d1/accept" << "Erro ao confirmar o pedido";
        QTest::newRow("ready") << int(OrderStatusEnum::readyPickup) << "/dm/orders/d1/ready" << "Erro ao alterar o pedido";
        QTest::newRow("cancel") << int(OrderStatusEnum::cancelled) << "/dm/orders/d1/cancel" << "Erro ao solicitar cancelamento";
    }
    void refusedMoveChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, fallback);
        MovingPrompt prompt;
        prompt.text = QStringLiteral("Loja fechada");
        MovingPromptScope scope(&prompt);
        const Order o = order(5, QStringLiteral("d1"), *m_dm);
        ordersQueue().setValue({o, order(6, QStringLiteral("d2"), *m_dm)});
        // The refusal carries no message, so the error shown must be the fallback text of the
        // attempted action. companies() covers the other case, where the server's own message is
        // passed on.
        m_server.on("PATCH", path, {409, "{}"});
        try {
            TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::Value(status)));
            QFAIL("a refused move passed");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, fallback);
        }
        // Only the refused call went out; the backend must not be told of a move that did not
        // happen.
        QCOMPARE(m_server.requests().size(), 1);
        // Order 5 still in front shows it was not re-queued, since a successful move would have
        // put it behind order 6.
        QCOMPARE(*ordersQueue().value().first().id, 5);
        QCOMPARE(ordersQueue().value().first().status, OrderStatusEnum(OrderStatusEnum::created));
        LoadingOverlay::hide();
    }

    void movesWithoutCallSendNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("promptAnswers");
        // These targets have no Delivery Much call, so the move returns false without touching the
        // network, the backend or the board.
        QTest::newRow("finishingPreparation") << int(OrderStatusEnum::finishingPreparation) << true;
        QTest::newRow("findingDeliveryman") << int(OrderStatusEnum::findingDeliveryman) << true;
        QTest::newRow("created") << int(OrderStatusEnum::created) << true;
        QTest::newRow("concluded") << int(OrderStatusEnum::concluded) << true;
        QTest::newRow("cancel without reason") << int(OrderStatusEnum::cancelled) << false;
    }
    void movesWithoutCallSendNothing()
    {
        QFETCH(int, status);
        QFETCH(bool, promptAnswers);
        MovingPrompt prompt;
        // Left unset, reasonText() gives nullopt, and the cancellation is dropped before any
        // request is made.
        if (promptAnswers)
            prompt.text = QStringLiteral("qualquer");
        MovingPromptScope scope(&prompt);
        const Order o = order(5, QStringLiteral("d1"), *m_dm);
        ordersQueue().setValue({o});
        QVERIFY(!TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::Value(status))));
        QVERIFY(m_server.requests().isEmpty());
        QCOMPARE(ordersQueue().value().first().status, OrderStatusEnum(OrderStatusEnum::created));
    }

    void companies()
    {
        ProviderDeliveryMuchService service;
        m_server.onJson("GET", "/dm/companies/c-1", 200,
                        R"({"uuid":"c-1","name":"Cantina","is_online":true,"delivery_time":40,"pickup_time":15,"cnpj":"1","image":"i"})");
        // The answer also holds fields not checked here, such as cnpj and image; they must not get
        // in the way of reading the company.
        const auto company = TestTasks::run(service.getCompany(*m_dm, QStringLiteral("c-1")));
        QCOMPARE(company.name, QStringLiteral("Cantina"));
        QCOMPARE(company.deliveryTime, 40);

        m_server.on("PATCH", "/dm/companies/c-1", {204, {}});
        // The delivery time is passed first and the pickup time second, so 45 and 20 must arrive
        // under delivery_time and pickup_time. Swapping the arguments would still compile.
        TestTasks::run(service.changeCompanyTimes(*m_dm, QStringLiteral("c-1"), 45, 20));
        // The earlier GET used the same path, so last() is needed to pick the PATCH.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/dm/companies/c-1")).last().body,
                 QByteArray(R"({"pickup_time":20,"delivery_time":45})"));

        m_server.on("PATCH", "/dm/companies/c-1/offline", {204, {}});
        m_server.on("PATCH", "/dm/companies/c-1/online", {204, {}});
        TestTasks::run(service.changeCompanyStatus(*m_dm, QStringLiteral("c-1"), false));
        TestTasks::run(service.changeCompanyStatus(*m_dm, QStringLiteral("c-1"), true));
        const auto sent = m_server.requests();
        // Four requests have gone out by now: the read, the times, then offline and online. The
        // switch is chosen by path, not by a body.
        QCOMPARE(sent[sent.size() - 2].path, QStringLiteral("/dm/companies/c-1/offline"));
        QCOMPARE(sent.last().path, QStringLiteral("/dm/companies/c-1/online"));
        for (const auto &request : sent)
            QCOMPARE(request.header("authorization"), QByteArray("Bearer dm-token"));

        // Clears the earlier requests and gives the "online" path a refusal in place of its 204.
        m_server.reset();
        m_server.onJson("PATCH", "/dm/companies/c-1/online", 422, R"({"message":"Loja sem cardápio"})");
        try {
            TestTasks::run(service.changeCompanyStatus(*m_dm, QStringLiteral("c-1"), true));
            QFAIL("a refused switch passed");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, QStringLiteral("Loja sem cardápio"));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
RIDODOR_TEST_MAIN(TestMovingDeliveryMuch)
#include "test_moving_delivery_much.moc"
