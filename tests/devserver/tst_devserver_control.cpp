// The control endpoints that tests and the demo drive: failure injection, reset, the request
// log, orders on every marketplace, and the --simulate loop.
#include "test_registry.h"
#include "devserver_process.h"

#include <QTest>

// Starts one server process for the whole run and checks, over real HTTP and WebSocket calls, that
// what is set through its /__control endpoints shows up in the marketplace, backend and realtime
// APIs it serves. The process and one owner token are shared by the tests, and a reset before each
// test or data row puts the server back to its seed, so rows do not depend on one another. A
// typical test posts to a control endpoint, then reads the effect back through the API a client
// would use. The simulation test runs a second process of its own.
class TestDevServerControl : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    // Fetched once and used across many resets, so a reset must leave this token valid.
    QString m_token;

private slots:
    // Qt Test runs this once before the tests; if the check on start fails, none of them run.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
    }
    // Qt Test calls this before each test function and again before each data row, so a failure
    // rule or order left by one row cannot reach the next.
    void init() { m_server.reset(); }

    void failuresLastForTheirCount_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("exact path, twice") << QByteArray(R"({"path":"/api/settings","count":2,"status":503})") << "/api/settings" << 503;
        // The trailing star makes the rule match by prefix, so /api/set* covers /api/settings.
        // This row also supplies its own error body; the other two leave the message to the
        // server.
        QTest::newRow("prefix") << QByteArray(R"({"path":"/api/set*","count":2,"status":500,"body":{"message":"Manutenção"}})") << "/api/settings" << 500;
        QTest::newRow("method filter") << QByteArray(R"({"path":"/api/settings","method":"GET","count":2,"status":429})") << "/api/settings" << 429;
    }
    void failuresLastForTheirCount()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, path);
        QFETCH(int, status);
        QCOMPARE(m_server.request("POST", "/__control/failures", rule, {{"content-type", "application/json"}}).status, 201);
        for (int i = 0; i < 2; ++i) {
            const auto r = m_server.get(path);
            QCOMPARE(r.status, status);
            QVERIFY(r.json["message"].is_string());
        }
        // The rule is used up by the loop: with a count of 2 the calls return 503, 503 and then
        // 200. This also shows that the path works without a login.
        QCOMPARE(m_server.get(path).status, 200);
    }

    void hangingCallNeverAnswers()
    {
        QCOMPARE(m_server.json("POST", "/__control/failures", {{"path", "/api/heartbeat"}, {"hang", true}}).status, 201);
        const auto hung = m_server.request("POST", "/api/heartbeat", {}, {{"authorization", "Bearer " + m_token.toUtf8()}}, 300);
        // Status 0 means no HTTP answer arrived, which sets a hang apart from an injected error
        // code.
        QCOMPARE(hung.status, 0);
        // The rule gave no count, so it covers one call, and the same request made again gets its
        // normal answer.
        QCOMPARE(m_server.json("POST", "/api/heartbeat", Json(), m_token).status, 200);
    }

    void badRulesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("no path") << QByteArray(R"({"status":500})");
        QTest::newRow("relative path") << QByteArray(R"({"path":"api/login"})");
        QTest::newRow("not a status") << QByteArray(R"({"path":"/api/login","status":42})");
        QTest::newRow("not JSON") << QByteArray("path=/api/login");
    }
    void badRulesAreRefused()
    {
        QFETCH(QByteArray, rule);
        const auto r = m_server.request("POST", "/__control/failures", rule, {{"content-type", "application/json"}});
        QCOMPARE(r.status, 422);
        QVERIFY(r.json["message"].is_string());
    }

    void resetGoesBackToTheSeed()
    {
        // Read before anything is changed, so the comparison after the reset does not depend on
        // how many orders the seed holds.
        const size_t seeded = m_server.get("/api/orders", m_token).json.size();
        m_server.json("POST", "/__control/orders", {{"provider", "storefront"}});
        m_server.json("DELETE", "/api/providers/13", Json(), m_token);
        m_server.json("POST", "/__control/failures", {{"path", "/api/orders"}, {"count", 5}, {"status", 500}});
        m_server.reset();
        // The log is checked before the calls below, because those /api/ requests would themselves
        // be logged.
        QVERIFY(m_server.get("/__control/requests").json["requests"].empty());
        // An equal size shows two things: the added order is gone, and the rule that would have
        // failed five calls to this path is gone too.
        QCOMPARE(m_server.get("/api/orders", m_token).json.size(), seeded);
        // The seed has five providers, so the deleted one must be back.
        QCOMPARE(m_server.get("/api/providers", m_token).json.size(), size_t(5));
    }

    void requestLogKeepsWhatWasSent()
    {
        m_server.request("DELETE", "/__control/requests");
        m_server.request("POST", "/api/orders?x=1", R"({"data":{}})",
                         {{"authorization", "Bearer segredo"}, {"content-type", "application/json"}});
        // The path parameter filters by prefix: /api/ keeps the entry for /api/orders. The query
        // string is logged apart from the path.
        const Json entries = m_server.get("/__control/requests?path=/api/").json["requests"];
        QCOMPARE(entries.size(), size_t(1));
        const Json &e = entries[0];
        JCOMPARE(e["method"], "POST");
        JCOMPARE(e["path"], "/api/orders");
        JCOMPARE(e["query"], "x=1");
        JCOMPARE(e["headers"]["authorization"], "Bearer segredo");
        JCOMPARE(e["json"], Json({{"data", Json::object()}}));
        // The bearer token is not a valid one, so the call is refused, yet its headers, body and
        // final status are still logged.
        JCOMPARE(e["status"], 401);
        // Control calls are not in the log.
        QVERIFY(m_server.get("/__control/requests?path=/__control").json["requests"].empty());
    }

    // Query strings and forms are read as any standard server reads them, and the log keeps both
    // the raw bytes and the decoded pairs.
    void fieldsAreDecodedTheStandardWay()
    {
        m_server.request("DELETE", "/__control/requests");
        m_server.request("GET", "/api/settings?version=1.0.0+1&q=a%2Bb%20c%26d%3De%25f%23%C3%A7");
        m_server.request("POST", "/ifood/authentication/v1.0/oauth/token",
                         "grantType=refresh_token&clientId=c&clientSecret=s%26t+u&refreshToken=r",
                         {{"content-type", "application/x-www-form-urlencoded"}});
        // Entries come in the order sent, oldest first, and the index checks below rely on that.
        // The DELETE and this GET are control calls, so the count is exactly two.
        const Json entries = m_server.get("/__control/requests").json["requests"];
        QCOMPARE(entries.size(), size_t(2));
        JCOMPARE(entries[0]["query"], "version=1.0.0+1&q=a%2Bb%20c%26d%3De%25f%23%C3%A7");
        // A plus sign decodes to a space and %2B to a real plus, so 1.0.0+1 reads as "1.0.0 1".
        // The \x23 is the # that %23 stands for. Pairs are arrays, not object keys, which keeps
        // their order.
        const Json expected = Json::array({Json::array({"version", "1.0.0 1"}), Json::array({"q", "a+b c&d=e%f\x23ç"})});
        JCOMPARE(entries[0]["query_items"], expected);
        // Index 2 is the third field as sent; s%26t+u decodes to "s&t u", so the escaped ampersand
        // does not split the field.
        JCOMPARE(entries[1]["form"][2], Json::array({"clientSecret", "s&t u"}));
    }

    void bodiesOfTheWrongTypeAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        const QByteArray login = R"({"email":"marta@cantinadamarta.com.br","password":"ridodor123"})";
        const QByteArray form = "grantType=refresh_token&clientId=c&clientSecret=s&refreshToken=nada";
        QTest::newRow("JSON as text") << "/api/login" << login << QByteArray("text/plain") << 415;
        QTest::newRow("JSON without a type") << "/api/login" << login << QByteArray() << 415;
        QTest::newRow("JSON as a form (curl -d)") << "/__control/orders" << QByteArray(R"({"provider":"storefront"})")
                                                 << QByteArray("application/x-www-form-urlencoded") << 415;
        // Parameters after the media type are ignored, so a charset does not turn valid JSON into
        // a 415.
        QTest::newRow("JSON with a charset") << "/api/login" << login << QByteArray("application/json; charset=utf-8") << 200;
        QTest::newRow("form as JSON") << "/ifood/authentication/v1.0/oauth/token" << form << QByteArray("application/json") << 415;
        // The type is matched without regard to case. The 401 shows that the body got past the
        // type check and was refused for its unknown refresh token.
        QTest::newRow("form as form") << "/ifood/authentication/v1.0/oauth/token" << form
                                     << QByteArray("Application/X-WWW-Form-Urlencoded") << 401;
    }
    void bodiesOfTheWrongTypeAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QList<QPair<QByteArray, QByteArray>> headers;
        // An empty type stands for sending no Content-Type header, which is a different case from
        // sending an empty one.
        if (!contentType.isEmpty())
            headers.append({"content-type", contentType});
        const auto r = m_server.request("POST", path, body, headers);
        QCOMPARE(r.status, status);
        if (status == 415)
            QVERIFY(r.json["message"].is_string());
    }

    void ordersOnEveryMarketplace_data()
    {
        QTest::addColumn<QString>("marketplace");
        // Selects where the test looks for the order: the backend's own list, the iFood event
        // poll, or the Delivery Much order list. A value other than stored or event falls into the
        // last branch.
        QTest::addColumn<QString>("arrives");
        QTest::newRow("storefront") << "storefront" << "stored";
        QTest::newRow("Anota AI") << "anotaai" << "stored";
        QTest::newRow("iFood") << "ifood" << "event";
        QTest::newRow("Delivery Much") << "deliverymuch" << "document";
    }
    void ordersOnEveryMarketplace()
    {
        QFETCH(QString, marketplace);
        QFETCH(QString, arrives);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", marketplace.toStdString()}, {"scheduled", true}});
        QCOMPARE(created.status, 201);
        // The providers in this answer carry the marketplace tokens. The code below relies on
        // their order: index 0 is iFood and index 1 is Delivery Much.
        const auto user = m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"];
        if (arrives == "stored") {
            bool found = false;
            // The list also holds seeded orders, so the new one is searched for by id rather than
            // by position.
            for (const Json &o : m_server.get("/api/orders", m_token).json)
                found = found || (o["id"] == created.json["order"]["id"] && o["is_scheduled"] == true);
            QVERIFY(found);
        } else if (arrives == "event") {
            const QString token = QString::fromStdString(user["providers"][0]["token"].get<std::string>());
            bool found = false;
            for (const Json &e : m_server.get("/ifood/events/v1.0/events:polling", token).json)
                found = found || (e["code"] == "PLC" && e["orderId"] == created.json["order_id"]);
            QVERIFY(found);
        } else {
            const QString token = QString::fromStdString(user["providers"][1]["token"].get<std::string>());
            bool found = false;
            // Copied into a named value before the loop: operator[] returns a reference into the
            // temporary response, and before C++23 a range-for would not keep that response alive.
            const Json docs = m_server.get("/deliverymuch/orders?limit=500", token).json["docs"];
            for (const Json &d : docs)
                found = found || (d["id"] == created.json["order_id"] && d["stage"] == "WAITING_COMPANY");
            QVERIFY(found);
        }
    }

    void unknownMarketplaceOrConnectionIsRefused()
    {
        QCOMPARE(m_server.json("POST", "/__control/orders", {{"provider", "rappi"}}).status, 422);
        QCOMPARE(m_server.json("POST", "/__control/orders", {{"provider", "aipede"}}).status, 422); // not connected
        QCOMPARE(m_server.json("POST", "/__control/orders", Json::object()).status, 422);
    }

    void emittedIfoodEventWaitsForThePoll()
    {
        const auto user = m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"];
        const QString token = QString::fromStdString(user["providers"][0]["token"].get<std::string>());
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", "ifood"}});
        const auto emitted = m_server.json("POST", "/__control/ifood/events",
                                           {{"order_id", created.json["order_id"]}, {"code", "HSD"},
                                            {"metadata", {{"action", "PROPOSED_ADDITIONAL_TIME"}}}});
        QCOMPARE(emitted.status, 201);
        JCOMPARE(emitted.json["event"]["metadata"]["action"], "PROPOSED_ADDITIONAL_TIME");
        // The request sent no disputeId, so the server has to add one to the metadata it was
        // given.
        QVERIFY(emitted.json["event"]["metadata"]["disputeId"].is_string());
        bool found = false;
        for (const Json &e : m_server.get("/ifood/events/v1.0/events:polling", token).json)
            found = found || e["id"] == emitted.json["event"]["id"];
        QVERIFY(found);
        // An order that does not exist gives 404, unlike the 422 for a malformed or unknown
        // provider.
        QCOMPARE(m_server.json("POST", "/__control/ifood/events", {{"order_id", "nada"}, {"code", "CFM"}}).status, 404);
    }

    // Several marketplaces at once: each order arrives its own way; a batch stops at its first bad entry.
    void batchOfOrdersArrivesTogether()
    {
        auto realtime = std::make_unique<PhoenixTestClient>();
        QUrl url = m_server.url(QStringLiteral("/realtime/v1/websocket?apikey=demo&vsn=1.0.0"));
        url.setScheme(QStringLiteral("ws"));
        QVERIFY(realtime->open(url));
        realtime->send("realtime:orders-1", "phx_join", {{"access_token", "demo"}});
        // The join must be confirmed before the batch is posted; a broadcast sent earlier would
        // miss this client, and the waits below would time out.
        QVERIFY(realtime->waitFor([](const Json &f) { return f["event"] == "phx_reply"; }));

        const auto batch = m_server.json("POST", "/__control/orders/batch",
                                         {{"orders", Json::array({{{"provider", "ifood"}}, {{"provider", "storefront"}},
                                                                  {{"provider", "anotaai"}}})}});
        QCOMPARE(batch.status, 201);
        const Json made = batch.json["orders"];
        QCOMPARE(made.size(), size_t(3));
        QVERIFY(made[0]["event"]["code"] == "PLC");
        // Starts at 1 because entry 0 is the iFood order, which comes back with an event. The
        // outer payload belongs to the Phoenix frame and the inner one to the broadcast, which
        // holds the order.
        for (int i = 1; i < 3; ++i) {
            const Json id = made[i]["order"]["id"];
            QVERIFY2(realtime->waitFor([&](const Json &f) { return f["event"] == "broadcast" && f["payload"]["payload"]["id"] == id; }),
                     made[i].dump().c_str());
        }

        // Taken after the good batch, as the baseline for the refused ones. In the first of them
        // the bad entry leads, so the valid storefront entry behind it must not be created.
        const auto orders = m_server.get("/api/orders", m_token).json.size();
        QCOMPARE(m_server.json("POST", "/__control/orders/batch",
                               {{"orders", Json::array({{{"provider", "rappi"}}, {{"provider", "storefront"}}})}}).status, 422);
        QCOMPARE(m_server.json("POST", "/__control/orders/batch", {{"orders", Json::array({{{"status", "created"}}})}}).status, 422);
        QCOMPARE(m_server.json("POST", "/__control/orders/batch", Json::object()).status, 422);
        QCOMPARE(m_server.get("/api/orders", m_token).json.size(), orders);
    }

    // The standing faults of a long run: half the iFood polls fail, backend calls fail in bursts
    // and not between them, the realtime links drop on their period.
    void standingFaults()
    {
        const auto user = m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"];
        const QString ifood = QString::fromStdString(user["providers"][0]["token"].get<std::string>());
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"ifood_poll_failure_every", 2}}).status, 200);
        QList<int> polls;
        for (int i = 0; i < 6; ++i)
            polls << m_server.get("/ifood/events/v1.0/events:polling", ifood).status;
        QCOMPARE(polls.count(503), 3);
        // Polls are counted from 1, so with a setting of 2 the second, fourth and sixth fail, at
        // indexes 1, 3 and 5.
        QVERIFY(polls[1] == 503 && polls[3] == 503 && polls[5] == 503);
        QCOMPARE(m_server.get("/api/settings", m_token).status, 200);

        // A burst of 300 ms every 600 ms: calls fail at the start of a period, pass in its second half.
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"backend_burst_period_ms", 600}, {"backend_burst_length_ms", 300}}).status, 200);
        QCOMPARE(m_server.get("/api/settings", m_token).status, 503);
        // The period starts when the fault is set. A wait of 400 ms lands between 300 and 600,
        // where calls pass, and leaves under 200 ms for slow round trips before the next burst.
        QTest::qWait(400);
        QCOMPARE(m_server.get("/api/settings", m_token).status, 200);
        // Retries instead of sleeping for a fixed time: the next burst opens at about 600 ms, well
        // inside the limit.
        QVERIFY(QTest::qWaitFor([&] { return m_server.get("/api/settings", m_token).status == 503; }, 1000));
        // Backend bursts must not touch the iFood API. As the seventh poll it is an odd one, so
        // the every-second-poll setting would not fail it either.
        QCOMPARE(m_server.get("/ifood/events/v1.0/events:polling", ifood).status == 503, false);

        auto realtime = std::make_unique<PhoenixTestClient>();
        QUrl url = m_server.url(QStringLiteral("/realtime/v1/websocket?apikey=demo&vsn=1.0.0"));
        url.setScheme(QStringLiteral("ws"));
        QVERIFY(realtime->open(url));
        // The link is opened first, so that the drop hits a live connection; the wait below allows
        // ten periods.
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"realtime_drop_period_ms", 200}}).status, 200);
        QVERIFY(realtime->waitForDisconnect(2000));
        QVERIFY(m_server.get("/__control/faults").json["counts"]["realtime_drops"].get<int>() >= 1);

        // Refused settings: a burst longer than its period, a poll interval of 1, which would fail
        // every poll, and a period that is not a number.
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"backend_burst_period_ms", 100}, {"backend_burst_length_ms", 200}}).status, 422);
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"ifood_poll_failure_every", 1}}).status, 422);
        QCOMPARE(m_server.json("PUT", "/__control/faults", {{"realtime_drop_period_ms", "often"}}).status, 422);
        QCOMPARE(m_server.request("DELETE", "/__control/faults").status, 200);
        // Four polls are enough to tell: under the earlier setting of 2, two of them would have
        // failed.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_server.get("/ifood/events/v1.0/events:polling", ifood).status == 503, false);
    }

    void simulateBringsOrders()
    {
        // A separate process keeps the simulated orders out of the server the other tests share.
        DevServerProcess simulated;
        QVERIFY(simulated.start({"--simulate", "--time-scale", "0.001"}));
        const QString token = simulated.ownerToken();
        const auto user = simulated.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"];
        const QString ifoodToken = QString::fromStdString(user["providers"][0]["token"].get<std::string>());
        const QString dmToken = QString::fromStdString(user["providers"][1]["token"].get<std::string>());
        // New orders can turn up in three places, so the sizes are added up. The iFood part counts
        // events waiting in the poll.
        auto total = [&] {
            return simulated.get("/api/orders", token).json.size()
                   + simulated.get("/ifood/events/v1.0/events:polling", ifoodToken).json.size()
                   + simulated.get("/deliverymuch/orders?limit=500", dmToken).json["docs"].size();
        };
        const size_t before = total();
        // The seed is already in the starting total, so only growth counts. At least three, not
        // exactly three, because more can arrive between two checks.
        QVERIFY(QTest::qWaitFor([&] { return total() >= before + 3; }, 5000));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerControl)
#include "tst_devserver_control.moc"
