/*
 * Runs the iFood provider code and the layers above it against a local fake HTTP server. Each test
 * registers canned answers, drives a coroutine to its end with TestTasks::run, then checks the
 * requests the server recorded and the state left in the global queues. Token refresh, polling,
 * the list of reasons and refused dispute answers call ProviderIfoodService directly. Failed polls
 * go through OrderIntake, order moves through OrderWorkflow and accepted dispute answers through
 * CancellationController, because queue contents, marks and follow-up polls are checked there. The
 * server, the connection and the pinned clock are set up anew before each data row.
 */
#include "test_registry.h"
#include "controllers/cancellation_controller.h"
#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "core/errors.h"
#include "helpers/loading_overlay.h"
#include "moving_fixtures.h"
#include "run_task.h"
#include "services/providers/provider_ifood_service.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace MovingFixtures;

namespace {
// The id fills both %1 places, so the order id follows from the event id: "e1" with "PLC" gives an
// event e1 for order o-e1. Both arguments go into one arg() call, which replaces them in a single
// pass.
QByteArray ifoodTestEvent(const char *id, const char *code)
{
    return QStringLiteral(R"({"id":"%1","code":"%2","orderId":"o-%1","createdAt":"2026-12-14T18:40:00Z"})")
        .arg(QLatin1String(id), QLatin1String(code))
        .toUtf8();
}

// Empty both when the order is missing from the queue and when it is there without a mark. A test
// that expects no mark must check separately that the order is still queued if that matters.
std::optional<QDateTime> ifoodQueuedMark(qint64 id)
{
    const auto queued = ordersQueue().getOrderById(id);
    return queued ? queued->statusChangeStartedAt : std::nullopt;
}
} // namespace

class TestMovingIfood : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once and shared by the whole class. Tests that count all requests rely on the reset
    // in init, since a request left from an earlier row would be counted too.
    FakeHttpServer m_server;
    std::shared_ptr<Provider> m_ifood;
    // The overlay is installed on this widget, so it has to live as long as the test object.
    QWidget m_root;

private slots:
    void initTestCase()
    {
        LoadingOverlay::installOn(&m_root);
        QVERIFY(m_server.start());
        pointAt(m_server);
    }
    // Qt Test calls this before each data row, not just before each test function, so rows cannot
    // see each other's routes or changes to the connection.
    void init()
    {
        m_server.reset();
        // With the clock standing still, tests can compare start marks and token expiry for exact
        // equality instead of within a tolerance.
        AppClock::pin(pinnedNow());
        m_ifood = connection(10, ProviderEnum::ifood, QStringLiteral("ifood-at"), pinnedNow().addSecs(3600),
                             QStringLiteral("ifood-rt"));
        signIn({m_ifood});
    }
    void cleanup() { AppClock::unpin(); }

    // An empty ack column means that no acknowledgement request may be sent at all, which differs
    // from sending one with an empty list.
    void pollAcknowledgesEverythingItRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QByteArray>("ack");
        QTest::newRow("204") << 204 << QByteArray() << QStringList{} << QByteArray();
        QTest::newRow("empty list") << 200 << QByteArray("[]") << QStringList{} << QByteArray();
        // A body that is valid JSON but not an array counts as no events. A malformed element
        // inside an array is treated differently: it makes the whole poll fail, as pollFailsWhole
        // checks.
        QTest::newRow("not a list") << 200 << QByteArray(R"({"events":[]})") << QStringList{} << QByteArray();
        // The unknown code drops e2 from the result but not from the acknowledgement: events are
        // e1 and e3, while the body sent lists e1, e2 and e3 in the order they were read.
        QTest::newRow("one code outside the table")
            << 200 << "[" + ifoodTestEvent("e1", "PLC") + "," + ifoodTestEvent("e2", "XYZ") + "," + ifoodTestEvent("e3", "CAN") + "]"
            << QStringList{"e1", "e3"} << QByteArray(R"([{"id":"e1"},{"id":"e2"},{"id":"e3"}])");
    }
    void pollAcknowledgesEverythingItRead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, events);
        QFETCH(QByteArray, ack);
        m_server.on("GET", "/ifood/events/v1.0/events:polling", {status, body});
        m_server.on("POST", "/ifood/events/v1.0/events/acknowledgment", {202, {}});
        ProviderIfoodService service;
        const auto polled = TestTasks::run(service.poll(*m_ifood));
        QStringList ids;
        for (const auto &e : polled)
            ids << e.id;
        QCOMPARE(ids, events);
        const auto poll = m_server.requestsTo(QStringLiteral("/ifood/events/v1.0/events:polling"));
        // The size check has to come before poll[0]: QCOMPARE leaves the function on a mismatch,
        // so the index is never used on an empty list.
        QCOMPARE(poll.size(), 1);
        QCOMPARE(poll[0].header("authorization"), QByteArray("Bearer ifood-at"));
        const auto acks = m_server.requestsTo(QStringLiteral("/ifood/events/v1.0/events/acknowledgment"));
        QCOMPARE(acks.size(), ack.isEmpty() ? 0 : 1);
        if (!ack.isEmpty()) {
            QCOMPARE(acks[0].body, ack);
            QCOMPARE(acks[0].header("authorization"), QByteArray("Bearer ifood-at"));
        }
    }

    // The acks column counts acknowledgement requests sent, not accepted ones. A refused
    // acknowledgement therefore still counts as 1, while a refused poll or an unreadable element
    // must stop before any is sent.
    void pollFailsWhole_data()
    {
        QTest::addColumn<int>("pollStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("ackStatus");
        QTest::addColumn<int>("acks");
        QTest::newRow("acknowledgement refused") << 200 << "[" + ifoodTestEvent("e1", "PLC") + "]" << 500 << 1;
        // The acknowledgement route would answer 202 here, so the expected exception can only come
        // from the poll itself.
        QTest::newRow("poll refused") << 401 << QByteArray(R"({"message":"token"})") << 202 << 0;
        QTest::newRow("event without id") << 200 << QByteArray(R"([{"code":"PLC","orderId":"o","createdAt":"2026-12-14T18:00:00Z"}])")
                                          << 202 << 0;
        QTest::newRow("code not text") << 200 << QByteArray(R"([{"id":"e","code":5,"orderId":"o","createdAt":"x"}])") << 202 << 0;
        QTest::newRow("element not an object") << 200 << QByteArray(R"(["e1"])") << 202 << 0;
    }
    void pollFailsWhole()
    {
        QFETCH(int, pollStatus);
        QFETCH(QByteArray, body);
        QFETCH(int, ackStatus);
        QFETCH(int, acks);
        m_server.on("GET", "/ifood/events/v1.0/events:polling", {pollStatus, body});
        m_server.on("POST", "/ifood/events/v1.0/events/acknowledgment", {ackStatus, {}});
        // Goes through the intake rather than the service, so the queue can be checked too. In the
        // first row the event itself is readable, yet it must not reach eventsQueue, because its
        // acknowledgement was refused.
        QVERIFY_THROWS_EXCEPTION(std::exception, TestTasks::run(OrderIntake::pollConnection(*m_ifood)));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/ifood/events/v1.0/events/acknowledgment")).size(), acks);
        QVERIFY(eventsQueue().value().isEmpty());
    }

    // The lifetime column is expiresIn less 30 seconds: 21600 gives 21570 and 3600 gives 3570. The
    // second row also sends expiresIn as text, which must be read like a number.
    void refreshSendsTheFormInOrder_data()
    {
        QTest::addColumn<bool>("hasRefresh");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("sentRefresh");
        QTest::addColumn<QString>("keptRefresh");
        QTest::addColumn<int>("lifetime");
        QTest::newRow("with refresh token")
            << true << QByteArray(R"({"accessToken":"at2","refreshToken":"rt2","expiresIn":21600})") << "ifood-rt" << "rt2" << 21570;
        // Without a refresh token the access token is sent in the refreshToken field. The answer
        // brings no refresh token either, so none is kept and the expected value is the empty
        // string that value_or supplies.
        QTest::newRow("access token in its place, lifetime as text")
            << false << QByteArray(R"({"accessToken":"at2","expiresIn":"3600"})") << "ifood-at" << QString() << 3570;
    }
    void refreshSendsTheFormInOrder()
    {
        QFETCH(bool, hasRefresh);
        QFETCH(QByteArray, answer);
        QFETCH(QString, sentRefresh);
        QFETCH(QString, keptRefresh);
        QFETCH(int, lifetime);
        // Works on a copy, so dropping the refresh token leaves the signed-in connection as it
        // was.
        Provider p = *m_ifood;
        if (!hasRefresh)
            p.refreshToken.reset();
        m_server.onJson("POST", "/ifood/authentication/v1.0/oauth/token", 200, answer);
        ProviderIfoodService service;
        const Provider refreshed = TestTasks::run(service.refreshToken(p));
        const auto sent = m_server.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Compared byte for byte, so the order of the fields counts as well as their values. The
        // plus, ampersand and equals sign in the client secret must arrive percent-encoded: a bare
        // ampersand would end the field early.
        QCOMPARE(sent[0].body, "grantType=refresh_token&clientId=0b7a4c2e-1d3f-4a5b-9c8d-7e6f5a4b3c2d&clientSecret=s3cr3t%2B%26%3D&refreshToken="
                                   + sentRefresh.toUtf8());
        // The credentials travel in the form, so the token being replaced must not be sent as a
        // bearer header too.
        QVERIFY(sent[0].header("authorization").isEmpty());
        QCOMPARE(refreshed.token, std::optional<QString>("at2"));
        QCOMPARE(refreshed.refreshToken.value_or(QString()), keptRefresh);
        QCOMPARE(refreshed.tokenExpiration, std::optional<QDateTime>(pinnedNow().addSecs(lifetime)));
    }

    // The answer is valid JSON with a lifetime, so the missing accessToken is the one thing that
    // can fail, and the error must name that key. Any other exception type escapes the catch and
    // fails the test.
    void refreshWithoutAccessTokenFails()
    {
        m_server.onJson("POST", "/ifood/authentication/v1.0/oauth/token", 200, R"({"expiresIn":21600})");
        ProviderIfoodService service;
        try {
            TestTasks::run(service.refreshToken(*m_ifood));
            QFAIL("read a token answer without a token");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, QStringLiteral("accessToken"));
        }
    }

    // Statuses are stored as int because the enum wrapper is not used as a column type; orderCalls
    // turns them back with OrderStatusEnum::Value. The fallback is the message expected when iFood
    // refuses without giving one.
    void orderCalls_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("confirmed") << int(OrderStatusEnum::confirmed) << "/confirm" << "Erro ao confirmar o pedido";
        QTest::newRow("finishingPreparation") << int(OrderStatusEnum::finishingPreparation) << "/startPreparation"
                                              << "Erro ao iniciar o preparo do pedido";
        QTest::newRow("readyPickup") << int(OrderStatusEnum::readyPickup) << "/readyToPickup" << "Erro ao alterar o pedido";
        QTest::newRow("dispatched") << int(OrderStatusEnum::dispatched) << "/dispatch" << "Erro ao alterar o pedido";
    }
    // Each row first makes the move with a 202 answer, then repeats it twice against refusals.
    // Success must send one empty POST and set the start mark, but leave the order's status alone.
    void orderCalls()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, fallback);
        const OrderStatusEnum target = OrderStatusEnum::Value(status);
        // The order carries its own connection, with a token of its own.
        Provider own = *m_ifood;
        // Id 12 is not among the signed-in connections, where only id 10 exists, so "own-at" in
        // the header can have come from nowhere but the order.
        own.id = 12;
        own.token = QStringLiteral("own-at");
        const Order o = order(7, QStringLiteral("ifood-o-7"), own);
        ordersQueue().setValue({o});
        const QString full = QStringLiteral("/ifood/order/v1.0/orders/ifood-o-7") + path;
        m_server.on("POST", full, {202, {}});
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, target)));
        const auto sent = m_server.requestsTo(full);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer own-at"));
        QVERIFY(sent[0].body.isEmpty());
        QCOMPARE(ifoodQueuedMark(7), std::optional<QDateTime>(pinnedNow()));
        // The status itself waits for iFood's event.
        QCOMPARE(ordersQueue().getOrderById(7)->status, OrderStatusEnum(OrderStatusEnum::created));

        // Refused without a message: the fallback text; with one: iFood's; the mark stays.
        m_server.reset();
        // Two answers are registered for one route and used up in turn: the first call gets the
        // 400 and the second the 409. The expected texts in the loop below must stay in that same
        // order.
        m_server.on("POST", full, {400, "{}"});
        m_server.onJson("POST", full, 409, R"({"message":"Pedido já encerrado."})");
        for (const QString &expected : {fallback, QStringLiteral("Pedido já encerrado.")}) {
            try {
                TestTasks::run(OrderWorkflow::moveOnMarketplace(o, target));
                QFAIL("a refused call passed");
            } catch (const CustomException &e) {
                QCOMPARE(e.message, expected);
            }
        }
        QVERIFY(ifoodQueuedMark(7));
    }

    void movesWithoutCallSendNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("created") << int(OrderStatusEnum::created);
        QTest::newRow("findingDeliveryman") << int(OrderStatusEnum::findingDeliveryman);
        QTest::newRow("concluded") << int(OrderStatusEnum::concluded);
    }
    // These targets have no iFood endpoint. The move returns false, sends nothing and takes away
    // the mark, so the order does not look as if it were still waiting for iFood.
    void movesWithoutCallSendNothing()
    {
        QFETCH(int, status);
        Order o = order(7, QStringLiteral("ifood-o-7"), *m_ifood);
        // Starts with a mark set 100 seconds ago; without it, finding no mark afterwards would
        // prove nothing.
        o.statusChangeStartedAt = pinnedNow().addSecs(-100);
        ordersQueue().setValue({o, order(8, QStringLiteral("x"), *m_ifood)});
        QVERIFY(!TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::Value(status))));
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(!ifoodQueuedMark(7));
        // Order 7 starts in front of order 8 and ends up last, because the update that clears the
        // mark puts it at the end. This also shows that the order is still queued, which the empty
        // mark alone does not.
        QCOMPARE(*ordersQueue().value().last().id, 7);
    }

    // The chooses column is also the expected result of the move and decides whether a request is
    // sent. The last two rows differ only in whether a prompt exists that could be asked.
    void cancellation_data()
    {
        QTest::addColumn<bool>("chooses");
        QTest::addColumn<bool>("installed");
        QTest::newRow("reason chosen") << true << true;
        QTest::newRow("dialog closed") << false << true;
        QTest::newRow("nobody to ask") << false << false;
    }
    void cancellation()
    {
        QFETCH(bool, chooses);
        QFETCH(bool, installed);
        MovingPrompt prompt;
        // Left unset otherwise, which stands for a dialog closed without an answer.
        if (chooses)
            prompt.ifood = IfoodCancelReason{QStringLiteral("501"), QStringLiteral("Problemas de sistema")};
        // Declared after prompt and so destroyed before it: the scope never holds a pointer to a
        // prompt that is already gone. A null pointer stands for no prompt being installed.
        MovingPromptScope scope(installed ? &prompt : nullptr);
        // Puts the overlay up first, as it would be during a status change, so the test can tell
        // whether it was dismissed for the dialog and brought back with the same text.
        LoadingOverlay::show(QStringLiteral("Alterando o status do pedido..."));
        const Order o = order(7, QStringLiteral("ifood-o-7"), *m_ifood);
        ordersQueue().setValue({o});
        m_server.on("POST", "/ifood/order/v1.0/orders/ifood-o-7/requestCancellation", {202, {}});
        QCOMPARE(TestTasks::run(OrderWorkflow::moveOnMarketplace(o, OrderStatusEnum::cancelled)), chooses);
        QCOMPARE(prompt.asked, installed ? 1 : 0);
        const auto sent = m_server.requests();
        // Counts all requests, not just those to the cancellation route, so the move must not
        // fetch the list of reasons by itself either.
        QCOMPARE(sent.size(), chooses ? 1 : 0);
        if (chooses) {
            QCOMPARE(sent[0].body, QByteArray(R"({"cancellationCode":"501","reason":"Problemas de sistema"})"));
            QVERIFY(ifoodQueuedMark(7));
            QCOMPARE(LoadingOverlay::message(), QStringLiteral("Alterando o status do pedido..."));
            // The overlay is still up after a chosen reason, so it is hidden here to keep it from
            // showing in the next row.
            LoadingOverlay::hide();
        } else {
            QVERIFY(!ifoodQueuedMark(7));
            QVERIFY(!LoadingOverlay::isVisible()); // dismissed for the dialog, not shown again
        }
    }

    void cancellationReasons()
    {
        const Order o = order(7, QStringLiteral("ifood-o-7"), *m_ifood);
        m_server.onJson("GET", "/ifood/order/v1.0/orders/ifood-o-7/cancellationReasons", 200,
                        R"([{"cancelCodeId":"501","description":"Problemas de sistema"},{"cancelCodeId":"502","description":"Pedido duplicado"}])");
        ProviderIfoodService service;
        const auto reasons = TestTasks::run(service.getCancelationReasons(o));
        QCOMPARE(reasons.size(), 2);
        QCOMPARE(reasons[1].description, QStringLiteral("Pedido duplicado"));
        // Takes away the 200 answer, so the 500 registered next is the only one for this route.
        // With an empty body there is no iFood message to pass on, and the fixed text is expected.
        m_server.reset();
        m_server.on("GET", "/ifood/order/v1.0/orders/ifood-o-7/cancellationReasons", {500, {}});
        try {
            TestTasks::run(service.getCancelationReasons(o));
            QFAIL("a refused list was read");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, QStringLiteral("Erro ao obter os motivos de cancelamento"));
        }
    }

    void disputeAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("accept without reason") << "accept" << "/ifood/order/v1.0/disputes/d-1/accept" << QByteArray("{}");
        QTest::newRow("accept with reason") << "acceptReason" << "/ifood/order/v1.0/disputes/d-1/accept"
                                            << QByteArray(R"({"reason":"Pedido atrasado"})");
        QTest::newRow("reject") << "reject" << "/ifood/order/v1.0/disputes/d-1/reject"
                                << QByteArray(R"({"reason":"O pedido já saiu"})");
        // The alternative's id goes into the path and its type into the body, next to the
        // metadata, which is passed on unchanged. The amount stays a string, "1550", and must not
        // become a number.
        QTest::newRow("alternative") << "alternative" << "/ifood/order/v1.0/disputes/d-1/alternatives/alt-9"
                                     << QByteArray(R"({"type":"REFUND","metadata":{"amount":{"value":"1550","currency":"BRL"}}})");
    }
    // An accepted answer must lead to exactly two requests: the answer itself and, after a pause,
    // one poll for events. The poll is made to fail in order to show that it cannot turn an
    // accepted answer into a failed one.
    void disputeAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // One handler serves all four answers and notes when each request arrives. It refers to
        // the local arrivals and clock, which is why the fallback is emptied again after the call.
        m_server.setFallback([&](const FakeHttpServer::Request &request) {
            arrivals << clock.elapsed();
            if (request.path.endsWith(QLatin1String("events:polling")))
                return FakeHttpServer::Response{500, {}}; // a failing follow-up poll is ignored
            return FakeHttpServer::Response{201, "{}"};
        });
        // Slows the scaled time down enough for the pause to be measured; at 0.001 two seconds
        // would shrink to 2 ms, too little to tell from noise. The scale is set statically, so it
        // is put back afterwards.
        Timing::setScale(0.02);
        // Through the controller that answers for the dispute dialog: it fetches the settlement.
        CancellationController controller;
        const Order disputed = order(1, QStringLiteral("o-1"), *m_ifood, OrderStatusEnum::confirmed);
        IfoodDisputeAlternative alternative;
        alternative.id = QStringLiteral("alt-9");
        alternative.type = QStringLiteral("REFUND");
        const Json metadata = Json::parse(R"({"amount":{"value":"1550","currency":"BRL"}})");
        bool answered = false;
        if (kind == QLatin1String("accept"))
            answered = TestTasks::run(controller.doAcceptDispute(QStringLiteral("d-1"), disputed, *m_ifood, std::nullopt));
        else if (kind == QLatin1String("acceptReason"))
            answered = TestTasks::run(
                controller.doAcceptDispute(QStringLiteral("d-1"), disputed, *m_ifood, QStringLiteral("Pedido atrasado")));
        else if (kind == QLatin1String("reject"))
            answered = TestTasks::run(
                controller.doRejectDispute(QStringLiteral("d-1"), disputed, *m_ifood, QStringLiteral("O pedido já saiu")));
        else
            answered = TestTasks::run(
                controller.doAnswerAlternative(alternative, QStringLiteral("d-1"), disputed, *m_ifood, metadata));
        QVERIFY(answered);
        Timing::setScale(0.001);
        m_server.setFallback({});
        const auto sent = m_server.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QCOMPARE(sent[0].path, path);
        // The text is compared as sent, so the keys must keep the order in which they are
        // expected: type before metadata, value before currency.
        QCOMPARE(sent[0].body, body);
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer ifood-at"));
        QCOMPARE(sent[1].path, QStringLiteral("/ifood/events/v1.0/events:polling"));
        // Two seconds at 0.02 are 40 ms. The bound of 36 ms leaves room for a timer that fires
        // slightly early.
        QVERIFY2(arrivals[1] - arrivals[0] >= 36, qPrintable(QString::number(arrivals[1] - arrivals[0]))); // 2 s at 0.02
    }

    // Only 201 counts as accepted, so even a 200 is an error. An empty object carries no message
    // and yields the fixed text, while a message in the body takes its place.
    void refusedDisputeAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("200 is not 201") << 200 << QByteArray("{}") << "Erro ao rejeitar a solicitação.";
        QTest::newRow("with iFood's message") << 409 << QByteArray(R"({"message":"Esta negociação já foi encerrada."})")
                                              << "Esta negociação já foi encerrada.";
    }
    void refusedDisputeAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_server.onJson("POST", "/ifood/order/v1.0/disputes/d-1/accept", status, answer);
        ProviderIfoodService service;
        try {
            TestTasks::run(service.acceptCancellation(QStringLiteral("d-1"), *m_ifood));
            QFAIL("a refused answer passed");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, message);
        }
        QCOMPARE(m_server.requests().size(), 1); // no follow-up poll
    }
};

// The moc file has to be included after the class, because a Q_OBJECT class defined in a .cpp file
// gets its meta-object code that way.
RIDODOR_TEST_MAIN(TestMovingIfood)
#include "test_moving_ifood.moc"
