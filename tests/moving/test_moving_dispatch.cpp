/*
 * Runs the marketplace router, the order intake and the backend services against an in-process
 * fake HTTP server and judges them by the requests that arrive there. Time is pinned, so token
 * ages and expiry dates are exact numbers. Each test signs in the connections it needs, sets the
 * answers, runs one task to its end and then reads the log, the shared lists or the exception. The
 * log and the answers are reset before every test and every data row, which is what makes exact
 * request counts possible.
 */
#include "test_registry.h"
#include "controllers/order_intake.h"
#include "services/providers/marketplace_router.h"
#include "controllers/connection_tokens.h"
#include "core/errors.h"
#include "moving_fixtures.h"
#include "run_task.h"
#include "services/order_service.h"
#include "services/provider_service.h"
#include "services/providers/token_refresh_flight.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>

using namespace MovingFixtures;

namespace {
// expiresIn is 21600 s, six hours; the tests expect the stored expiry 30 s earlier, 21570 s after
// the pinned time.
const QByteArray kDispatchTokenAnswer =
    R"({"accessToken":"fresh-at","refreshToken":"fresh-rt","type":"bearer","expiresIn":21600})";

// Both callers' connections, once each has its token.
QCoro::Task<QList<Provider>> dispatchTwoTokens(Provider first, Provider second)
{
    // QCoro tasks start when they are called, so both are under way before the first co_await.
    // Awaiting the first before creating the second would run them one after the other and never
    // make them meet.
    auto a = MarketplaceRouter::freshConnection(std::move(first));
    auto b = MarketplaceRouter::freshConnection(std::move(second));
    QList<Provider> fresh;
    fresh << co_await std::move(a);
    fresh << co_await std::move(b);
    co_return fresh;
}

// The caller's copy takes what the router gives back, as the marketplace clients do.
QString dispatchTokenOf(Provider &copy)
{
    // The assignment happens only when the task succeeds. If the refresh throws, the caller's copy
    // keeps its old token, which failedRefreshKeepsOldValues relies on.
    copy = TestTasks::run(MarketplaceRouter::freshConnection(copy));
    return copy.token.value_or(QString());
}

// The id is used twice: "e1" gives an event e1 for the order o-e1. The rest is the same in each
// event, so tests differ only in id, code and time.
QByteArray dispatchIfoodEvent(const char *id, const char *code, const char *createdAt)
{
    return QStringLiteral(R"({"id":"%1","code":"%2","fullCode":"X","orderId":"o-%1","merchantId":"m","createdAt":"%3"})")
        .arg(QLatin1String(id), QLatin1String(code), QLatin1String(createdAt))
        .toUtf8();
}
} // namespace

// Fixture for token refresh, polling, storing and connection handling. Its tests are independent
// of one another: what they share is put back by init and cleanup.
class TestMovingDispatch : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

private slots:
    void initTestCase()
    {
        ConnectionTokens::install();
        QVERIFY(m_server.start());
        // Comes after start(), because the addresses have to carry the port on which the server
        // listens.
        pointAt(m_server);
    }
    void init()
    {
        // Drops the answers and the log of the previous test. Without it a leftover request would
        // upset the counts, and a leftover answer could hide a missing one.
        m_server.reset();
        m_server.setFallback({});
        AppClock::pin(pinnedNow());
    }
    void cleanup()
    {
        AppClock::unpin();
        // saveOrderRetries raises the scale to measure its pauses. Putting it back here works even
        // when that test fails halfway, and keeps later waits short.
        Timing::setScale(0.001);
    }

    // The limit lies between 30 and 40 s past the stored expiry: at 30 the old token is still
    // used, at 40 it is refreshed. A missing expiry or a missing token means refresh, whatever the
    // other value says.
    void tokenRule_data()
    {
        QTest::addColumn<int>("pastSeconds");
        QTest::addColumn<bool>("hasToken");
        QTest::addColumn<bool>("hasExpiry");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("20 s past: still used") << 20 << true << true << false;
        QTest::newRow("30 s past: still used") << 30 << true << true << false;
        QTest::newRow("40 s past: refreshed") << 40 << true << true << true;
        QTest::newRow("valid for an hour") << -3600 << true << true << false;
        QTest::newRow("no expiry") << 0 << true << false << true;
        QTest::newRow("no token") << -3600 << false << true << true;
    }
    void tokenRule()
    {
        QFETCH(int, pastSeconds);
        QFETCH(bool, hasToken);
        QFETCH(bool, hasExpiry);
        QFETCH(bool, refreshed);
        // With the clock at 19:00:00 UTC, 40 s past gives an expiry of 18:59:20, and -3600 gives
        // 20:00:00, an hour ahead.
        const QDateTime expiry = pinnedNow().addSecs(-pastSeconds);
        auto shared = connection(10, ProviderEnum::ifood, hasToken ? std::optional<QString>("old-at") : std::nullopt,
                                 hasExpiry ? std::optional<QDateTime>(expiry) : std::nullopt, QStringLiteral("old-rt"));
        // A second connection makes the move to the end visible: the list starts as shared, other
        // and must finish with shared last. With a single entry that check would prove nothing.
        auto other = connection(11, ProviderEnum::deliverymuch, QStringLiteral("dm"), std::nullopt);
        signIn({shared, other});
        // Both answers are set in the rows without a refresh as well, so a wrong request there
        // shows up in the count rather than as an error.
        m_server.onJson("POST", "/ifood/authentication/v1.0/oauth/token", 200, kDispatchTokenAnswer);
        m_server.onJson("PATCH", "/api/providers/10", 200, R"({"id":10,"provider":"ifood","status":"active"})");

        Provider copy = *shared;
        const QString token = dispatchTokenOf(copy);
        // The token is returned before the backend has been told, so the PATCH needs a moment to
        // reach the log.
        QTest::qWait(50); // the background write-back

        const auto refreshes = m_server.requestsTo(QStringLiteral("/ifood/authentication/v1.0/oauth/token"));
        QCOMPARE(refreshes.size(), refreshed ? 1 : 0);
        QCOMPARE(token, refreshed ? QStringLiteral("fresh-at") : QStringLiteral("old-at"));
        if (!refreshed) {
            QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/10")).isEmpty());
            return;
        }
        // The refreshed values reach the copy, the shared entry (moved to the end) and the backend.
        QCOMPARE(copy.token, std::optional<QString>("fresh-at"));
        QCOMPARE(copy.refreshToken, std::optional<QString>("fresh-rt"));
        // 21600 s from the answer less 30 s of margin.
        QCOMPARE(copy.tokenExpiration, std::optional<QDateTime>(pinnedNow().addSecs(21570)));
        QCOMPARE(currentUser().value()->providers.size(), 2);
        // The pointers are compared: the entry has to be the same object, updated in place, so
        // that others who hold it see the new token.
        QCOMPARE(currentUser().value()->providers.last().get(), shared.get());
        QCOMPARE(shared->token, std::optional<QString>("fresh-at"));
        const auto writes = m_server.requestsTo(QStringLiteral("/api/providers/10"));
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].method, QByteArray("PATCH"));
        QCOMPARE(writes[0].header("authorization"), QByteArray("Bearer api-token"));
        const Json sent = body(writes[0]);
        // The whole body is compared, key order included, so an extra field such as the status
        // would fail. The date is 19:00:00 plus 21570 s, which is 00:59:30 on the next day.
        QCOMPARE(QString::fromStdString(sent.dump()),
                 QStringLiteral(R"({"id":10,"provider":"ifood","token":"fresh-at","token_expires_at":"2026-12-15T00:59:30.000Z","refresh_token":"fresh-rt"})"));
        // The marketplace never sees the backend's bearer, and the backend never sees iFood's.
        QVERIFY(refreshes[0].header("authorization").isEmpty());
    }

    // The caller's copy expired 600 s ago, the entry in the user's list is good for another 600 s.
    // The router has to look at the list before judging the copy, and then needs no request.
    void copyPicksUpTheListsNewerToken()
    {
        auto shared = connection(10, ProviderEnum::ifood, QStringLiteral("new-at"), pinnedNow().addSecs(600));
        signIn({shared});
        Provider stale = *shared;
        stale.token = QStringLiteral("old-at");
        stale.tokenExpiration = pinnedNow().addSecs(-600);
        QCOMPARE(dispatchTokenOf(stale), QStringLiteral("new-at"));
        QVERIFY(m_server.requests().isEmpty());
    }

    // Two callers hold separate copies of the same expired connection, like a poll and an
    // operator's action at the same moment. Both must get the new token out of a single request,
    // since a second one would send the same refresh token again.
    void twoStaleCallersShareOneRefresh()
    {
        auto shared = connection(10, ProviderEnum::ifood, QStringLiteral("old-at"), pinnedNow().addSecs(-3600),
                                 QStringLiteral("single-use-rt"));
        signIn({shared});
        FakeHttpServer::Response slow;
        slow.body = kDispatchTokenAnswer;
        // Keeps the first refresh open for 100 ms, so the second caller arrives while it is still
        // running.
        slow.delayMs = 100;
        m_server.on("POST", "/ifood/authentication/v1.0/oauth/token", slow);
        m_server.onJson("PATCH", "/api/providers/10", 200, R"({"id":10,"provider":"ifood","status":"active"})");

        Provider poll = *shared;
        Provider operatorAction = *shared;
        const QList<Provider> fresh = TestTasks::run(dispatchTwoTokens(poll, operatorAction));
        QCOMPARE(fresh.size(), 2);
        QCOMPARE(fresh[0].token, std::optional<QString>("fresh-at"));
        QCOMPARE(fresh[1].token, std::optional<QString>("fresh-at"));
        operatorAction = fresh[1];
        QCOMPARE(m_server.requestsTo(QStringLiteral("/ifood/authentication/v1.0/oauth/token")).size(), 1);
        QCOMPARE(operatorAction.refreshToken, std::optional<QString>("fresh-rt"));
        // A finished refresh has to leave the register, or later callers would still find it
        // there.
        QCOMPARE(TokenRefreshFlight::inFlight(), 0);
        // Waiting lets the PATCH land in this test's log; arriving later, it would be counted in
        // the next one.
        QTest::qWait(50); // the background write-back
    }

    // A refused refresh must surface as an exception with the marketplace's own message and leave
    // copy, shared entry and backend untouched.
    void failedRefreshKeepsOldValues()
    {
        auto shared = connection(10, ProviderEnum::ifood, QStringLiteral("old-at"), pinnedNow().addSecs(-3600),
                                 QStringLiteral("old-rt"));
        signIn({shared});
        m_server.onJson("POST", "/ifood/authentication/v1.0/oauth/token", 401, R"({"message":"Refresh token inválido."})");
        Provider copy = *shared;
        try {
            dispatchTokenOf(copy);
            QFAIL("a refused refresh gave a token");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, QStringLiteral("Refresh token inválido."));
        }
        QCOMPARE(copy.token, std::optional<QString>("old-at"));
        QCOMPARE(copy.refreshToken, std::optional<QString>("old-rt"));
        QCOMPARE(shared->token, std::optional<QString>("old-at"));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/10")).isEmpty());
        // The failure has to clear the running refresh just as a success does, so that the next
        // caller can try again.
        QCOMPARE(TokenRefreshFlight::inFlight(), 0);
    }

    // The connection has no expiry, the case that forces a refresh on iFood.
    void tokenIsNotRefreshedWhereNoRefreshExists()
    {
        // Delivery Much keeps the token the backend gave it, stale or not.
        auto dm = connection(11, ProviderEnum::deliverymuch, QStringLiteral("dm-token"), std::nullopt);
        signIn({dm});
        Provider copy = *dm;
        QCOMPARE(dispatchTokenOf(copy), QStringLiteral("dm-token"));
        QVERIFY(m_server.requests().isEmpty());
    }

    // The order id comes from outside and ends up in the request's path. These ids would lead to
    // another host or another path if they were joined to the address as they stand; %1 becomes
    // the port of the second server.
    void tokenStaysOnTheConfiguredAddress_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::newRow("absolute address") << QStringLiteral("http://127.0.0.1:%1/steal");
        QTest::newRow("network path") << QStringLiteral("//127.0.0.1:%1/steal");
        QTest::newRow("climbing path") << QStringLiteral("../../../../steal?port=%1");
    }
    void tokenStaysOnTheConfiguredAddress()
    {
        QFETCH(QString, orderId);
        // Stands for any other address: an empty log here shows that the token did not leave the
        // configured one.
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.start());
        orderId = orderId.arg(elsewhere.port());
        // The token is still valid for 600 s, so no refresh adds to the single request expected
        // below.
        auto shared = connection(10, ProviderEnum::ifood, QStringLiteral("secret-at"), pinnedNow().addSecs(600));
        signIn({shared});
        // The id matches no real order, so whatever path is requested gets a 404, which getOrder
        // turns into the expected exception.
        m_server.setFallback([](const FakeHttpServer::Request &) { return FakeHttpServer::Response{404, "{}"}; });
        Event event;
        event.id = QStringLiteral("e");
        event.orderId = orderId;
        event.provider = *shared;
        QVERIFY_THROWS_EXCEPTION(CustomException, TestTasks::run(MarketplaceRouter::getOrder(*shared, event)));
        QVERIFY(elsewhere.requests().isEmpty());
        QCOMPARE(m_server.requests().size(), 1);
        QVERIFY(m_server.requests()[0].target.startsWith("/ifood/order/v1.0/orders/"));
        // The slashes before ifood, order, v1.0, orders and the id make five. One more would mean
        // that a slash of the id got through unescaped and opened a new path segment.
        QCOMPARE(m_server.requests()[0].target.count('/'), 5);
    }

    // An empty path means that no request may be sent. shouldPoll matters for Delivery Much alone:
    // the other marketplaces stay silent with it on, and iFood is polled with it off.
    void onlyIfoodAndPolledDeliveryMuchArePolled_data()
    {
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<bool>("shouldPoll");
        QTest::addColumn<QString>("path");
        QTest::newRow("aipede") << int(ProviderEnum::aipede) << true << QString();
        QTest::newRow("anotaai") << int(ProviderEnum::anotaai) << true << QString();
        QTest::newRow("uairango") << int(ProviderEnum::uairango) << true << QString();
        QTest::newRow("maisdelivery") << int(ProviderEnum::maisdelivery) << true << QString();
        QTest::newRow("storefront") << int(ProviderEnum::storefront) << true << QString();
        QTest::newRow("deliverymuch not asked to poll") << int(ProviderEnum::deliverymuch) << false << QString();
        QTest::newRow("deliverymuch asked to poll") << int(ProviderEnum::deliverymuch) << true << QStringLiteral("/dm/orders");
        QTest::newRow("ifood") << int(ProviderEnum::ifood) << false << QStringLiteral("/ifood/events/v1.0/events:polling");
    }
    void onlyIfoodAndPolledDeliveryMuchArePolled()
    {
        QFETCH(int, marketplace);
        QFETCH(bool, shouldPoll);
        QFETCH(QString, path);
        auto p = connection(20, ProviderEnum(ProviderEnum::Value(marketplace)), QStringLiteral("t"), pinnedNow().addSecs(600));
        p->shouldPoll = shouldPoll;
        signIn({p});
        // 204 is iFood's answer for no events. It must read as an empty list, and the count of one
        // request shows that nothing is acknowledged then.
        m_server.on("GET", QStringLiteral("/ifood/events/v1.0/events:polling"), {204, {}});
        m_server.onJson("GET", QStringLiteral("/dm/orders"), 200, R"({"docs":[]})");
        // Empty in all rows, polled or not, so it is the request log that tells them apart.
        QVERIFY(TestTasks::run(OrderIntake::pollConnection(*p)).isEmpty());
        QCOMPARE(m_server.requests().size(), path.isEmpty() ? 0 : 1);
        if (!path.isEmpty())
            QCOMPARE(m_server.requests()[0].path, path);
    }

    // The server sends e1, e2, e3 from oldest to newest while e2 is already in the queue. The poll
    // returns the new ones, e3 then e1, and the queue ends as e3, e2, e1.
    void pollingTakesEachEventOnceNewestFirst()
    {
        auto p = connection(10, ProviderEnum::ifood, QStringLiteral("t"), pinnedNow().addSecs(600));
        signIn({p});
        Event handled;
        // Shares its id with the second event of the answer but has no order id or type, so the
        // match has to be made on the id.
        handled.id = QStringLiteral("e2");
        handled.handled = true;
        handled.createdAt = QDateTime(QDate(2026, 12, 14), QTime(18, 50), Qt::UTC);
        eventsQueue().setValue({handled});
        m_server.onJson("GET", "/ifood/events/v1.0/events:polling", 200,
                        "[" + dispatchIfoodEvent("e1", "PLC", "2026-12-14T18:40:00Z") + ","
                            + dispatchIfoodEvent("e2", "CFM", "2026-12-14T18:50:00Z") + ","
                            + dispatchIfoodEvent("e3", "RTP", "2026-12-14T18:55:00Z") + "]");
        m_server.on("POST", "/ifood/events/v1.0/events/acknowledgment", {202, {}});
        const auto kept = TestTasks::run(OrderIntake::pollConnection(*p));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].id, QStringLiteral("e3"));
        QCOMPARE(kept[1].id, QStringLiteral("e1"));
        const auto queue = eventsQueue().value();
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue[0].id, QStringLiteral("e3"));
        QCOMPARE(queue[1].id, QStringLiteral("e2"));
        // The entry already in the queue wins over the copy delivered again; otherwise an event
        // that was dealt with would come up a second time.
        QVERIFY(queue[1].handled);
        QCOMPARE(queue[2].id, QStringLiteral("e1"));

        // The marketplace delivers them all again: nothing new.
        QVERIFY(TestTasks::run(OrderIntake::pollConnection(*p)).isEmpty());
        QCOMPARE(eventsQueue().value().size(), 3);
    }

    // %1 stands for the event's payload. For iFood, data is the order fetched from the marketplace
    // and the event travels beside it; for the others the payload itself is the data and there is
    // no event key.
    void getOrderStoresTheRelayMap_data()
    {
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ifood") << int(ProviderEnum::ifood)
                               << QStringLiteral(R"({"data":{"id":"o-e1","displayId":"7F2A"},"status":"created","event":%1,"provider_id":30})");
        QTest::newRow("anotaai") << int(ProviderEnum::anotaai) << QStringLiteral(R"({"data":%1,"status":"created","provider_id":30})");
        QTest::newRow("deliverymuch") << int(ProviderEnum::deliverymuch)
                                      << QStringLiteral(R"({"data":%1,"status":"created","provider_id":30})");
        QTest::newRow("storefront") << int(ProviderEnum::storefront) << QStringLiteral(R"({"data":%1,"status":"created","provider_id":30})");
    }
    void getOrderStoresTheRelayMap()
    {
        QFETCH(int, marketplace);
        QFETCH(QString, expected);
        auto p = connection(30, ProviderEnum(ProviderEnum::Value(marketplace)), QStringLiteral("t"), pinnedNow().addSecs(600));
        signIn({p});
        // The payload is shaped like iFood's in every row, which is enough here because the other
        // marketplaces' payloads are passed on as they are.
        const Json payload = Json::parse(dispatchIfoodEvent("e1", "PLC", "2026-12-14T18:40:00Z").toStdString());
        const auto event = Event::fromIfoodEvent(payload, *p);
        QVERIFY(event);
        m_server.onJson("GET", "/ifood/order/v1.0/orders/o-e1", 200, R"({"id":"o-e1","displayId":"7F2A"})");
        m_server.onJson("POST", "/api/orders", 200, backendOrder(501));
        const auto order = TestTasks::run(MarketplaceRouter::getOrder(*p, *event));
        QVERIFY(order);
        // 501 comes from the backend's answer, so the caller gets the stored order and not the
        // marketplace's.
        QCOMPARE(order->id, std::optional<qint64>(501));
        const auto stores = m_server.requestsTo(QStringLiteral("/api/orders"));
        QCOMPARE(stores.size(), 1);
        QCOMPARE(stores[0].method, QByteArray("POST"));
        QCOMPARE(stores[0].header("authorization"), QByteArray("Bearer api-token"));
        // The payload went through parse and dump on both sides, so spacing can't differ, while
        // key order and any extra key still count.
        QCOMPARE(QString::fromStdString(body(stores[0]).dump()), expected.arg(QString::fromStdString(payload.dump())));
        // Only iFood is asked for the order, with the connection's token, while the backend
        // request above carries the API token.
        if (marketplace == ProviderEnum::ifood)
            QCOMPARE(m_server.requestsTo(QStringLiteral("/ifood/order/v1.0/orders/o-e1"))[0].header("authorization"),
                     QByteArray("Bearer t"));
    }

    // tries counts the repeats after the first attempt: 3 gives up to 4 posts, 0 gives 1, and -1
    // still gives 1. 99 failures are more than any row can use up. When all attempts fail, silent
    // gives null and loud throws the backend's message.
    void saveOrderRetries_data()
    {
        QTest::addColumn<int>("tries");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("defaults, always failing") << 3 << true << 99 << 4 << "null";
        QTest::newRow("loud, always failing") << 3 << false << 99 << 4 << "Pedido inválido";
        QTest::newRow("one try, loud") << 0 << false << 99 << 1 << "Pedido inválido";
        QTest::newRow("third try takes it") << 3 << true << 2 << 3 << "order";
        QTest::newRow("negative tries: one attempt") << -1 << true << 99 << 1 << "null";
    }
    void saveOrderRetries()
    {
        QFETCH(int, tries);
        QFETCH(bool, silent);
        QFETCH(int, failures);
        QFETCH(int, posts);
        QFETCH(QString, outcome);
        signIn({});
        Timing::setScale(0.02); // 5 s become 100 ms: long enough to measure, short enough to wait
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // The handler holds references to locals of this test, so it must not be called after the
        // test returns; init replaces it before the next one.
        m_server.setFallback([&](const FakeHttpServer::Request &) {
            arrivals << clock.elapsed();
            // The current request is already in the list: with 2 failures the sizes 1 and 2 are
            // refused and the third request is accepted.
            if (arrivals.size() <= failures)
                return FakeHttpServer::Response{422, R"({"message":"Pedido inválido"})"};
            return FakeHttpServer::Response{200, backendOrder(77)};
        });
        Json map = MarketplaceRouter::relayMap(Json::object(), QStringLiteral("created"), 3);
        std::optional<Order> saved;
        QString got;
        try {
            saved = TestTasks::run(MarketplaceRouter::saveOrder(map, tries, silent));
            got = saved ? QStringLiteral("order") : QStringLiteral("null");
        } catch (const CustomException &e) {
            got = e.message;
        }
        QCOMPARE(got, outcome);
        QCOMPARE(arrivals.size(), posts);
        // A repeat must send the same map as the first attempt, byte for byte.
        for (const auto &request : m_server.requests())
            QCOMPARE(request.body, m_server.requests()[0].body);
        // 5 s at a scale of 0.02 are 100 ms, and 90 ms are enough to allow for timer tolerance.
        // There is no upper limit, so a slow machine does not fail the test.
        const qint64 gap = Timing::scaled(std::chrono::seconds(5)).count();
        for (int i = 1; i < arrivals.size(); ++i)
            QVERIFY2(arrivals[i] - arrivals[i - 1] >= gap * 9 / 10, qPrintable(QString::number(arrivals[i] - arrivals[i - 1])));
    }

    // The list is read both under "data" and as a bare array. An update is then refused, to see
    // that the backend's message reaches the caller.
    void connectionsOnTheBackend()
    {
        signIn({});
        m_server.onJson("GET", "/api/providers", 200,
                        R"({"data":[{"id":1,"provider":"ifood","status":"active","should_poll":true},
                                    {"id":2,"provider":"deliverymuch","status":"expired","auth_data":{"companies":["c1"]}}]})");
        ProviderService service;
        const auto providers = TestTasks::run(service.getProviders());
        QCOMPARE(providers.size(), 2);
        QVERIFY(providers[0].shouldPoll);
        QCOMPARE(providers[1].status, ProviderStatusEnum(ProviderStatusEnum::expired));

        m_server.reset();
        // The first entry is valid and the second names an unknown marketplace. The whole list has
        // to fail, so a connection can't vanish unnoticed.
        m_server.onJson("GET", "/api/providers", 200, R"([{"id":1,"provider":"ifood","status":"active"},{"id":2,"provider":"rappi","status":"active"}])");
        try {
            TestTasks::run(service.getProviders());
            QFAIL("a list with an unknown marketplace was read");
        } catch (const JsonParseError &e) {
            // The exception names the field that could not be read.
            QCOMPARE(e.key, QStringLiteral("provider"));
        }

        m_server.onJson("PATCH", "/api/providers/2", 403, R"({"message":"Sem permissão"})");
        Provider p;
        p.id = 2;
        p.provider = ProviderEnum::deliverymuch;
        try {
            TestTasks::run(service.update(p));
            QFAIL("a refused update passed");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, QStringLiteral("Sem permissão"));
        }
        // Only the id and the marketplace were set, and only they are sent: no null for the token,
        // which would otherwise look like an order to clear it.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/providers/2"))[0].body, QByteArray(R"({"id":2,"provider":"deliverymuch"})"));
    }

    // Even a complete order is refused when it comes with 201. An error body that isn't JSON has
    // no message to show, so the default text takes its place.
    void storeAcceptsOnly200()
    {
        signIn({});
        OrderService service;
        m_server.onJson("POST", "/api/orders", 201, backendOrder(5));
        QVERIFY_THROWS_EXCEPTION(CustomException, TestTasks::run(service.store(Json::object())));
        m_server.onJson("POST", "/api/orders", 500, "<html>");
        try {
            TestTasks::run(service.store(Json::object()));
            QFAIL("a 500 stored an order");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, kDefaultErrorMessage);
        }
    }

    void refreshOfTheOthersChangesNothing_data()
    {
        QTest::addColumn<int>("marketplace");
        // The rows come from the enum itself, so a marketplace added later is tested without a
        // change here.
        for (const auto m : ProviderEnum::values()) {
            if (m != ProviderEnum::ifood)
                QTest::newRow(qPrintable(m.name())) << int(m.value());
        }
    }
    void refreshOfTheOthersChangesNothing()
    {
        QFETCH(int, marketplace);
        signIn({});
        // The token is an hour past its expiry, so it is the marketplace and not the token's age
        // that prevents the refresh.
        auto p = connection(40, ProviderEnum(ProviderEnum::Value(marketplace)), QStringLiteral("t"), pinnedNow().addSecs(-3600));
        const Provider back = TestTasks::run(MarketplaceRouter::refreshToken(*p));
        QCOMPARE(back.token, p->token);
        QCOMPARE(back.tokenExpiration, p->tokenExpiration);
        QVERIFY(m_server.requests().isEmpty());
        // Delivery Much is left out because its poll does send a request. For the rest, the check
        // after this one shows that polling sent nothing either.
        if (marketplace != ProviderEnum::deliverymuch)
            QVERIFY(TestTasks::run(MarketplaceRouter::poll(*p)).isEmpty());
        QVERIFY(m_server.requests().isEmpty());
    }

    // A plain code is wrapped in an object under "code" for a Provider left at its default
    // marketplace; for Delivery Much the map with the login fields goes through unchanged.
    void authData()
    {
        Provider ifood;
        const Json code = "ABCD-1234";
        QCOMPARE(MarketplaceRouter::getAuthData(ifood, code).dump(), std::string(R"({"code":"ABCD-1234"})"));
        Provider dm;
        dm.provider = ProviderEnum::deliverymuch;
        const Json map = Json::parse(R"({"username":"loja","password":"x"})");
        QCOMPARE(MarketplaceRouter::getAuthData(dm, map).dump(), map.dump());
    }
};

// No window is built here, so the guiless variant is enough.
RIDODOR_TEST_GUILESS_MAIN(TestMovingDispatch)
#include "test_moving_dispatch.moc"
