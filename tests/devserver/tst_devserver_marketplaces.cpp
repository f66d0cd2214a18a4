// Delivery Much's orders and stores, the Entregas Expressas token check and the error-report
// intake.
#include "test_registry.h"
#include "devserver_process.h"

#include <QTest>

// Checks three separate HTTP interfaces of a locally started server: Delivery Much's order list,
// order steps and store settings, a token check for Entregas Expressas, and an intake that keeps
// posted error envelopes. Tests change state through PATCH or POST and then read it back with a
// new GET, so they verify what the server stored and not just the status it returned. The server
// is started once and reset before each test function and data row, which lets a test rely on the
// seed's values.
class TestDevServerMarketplaces : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    const QString m_dm = "dm-demo-token-51e8";

    // Asks the server anew on each call, so it shows the effect of the steps before it. The limit
    // of 500 is well above the two orders ordersList() expects.
    Json docs() { return m_server.get("/deliverymuch/orders?limit=500", m_dm).json["docs"]; }
    // Returns the first match, or a null Json if no order is at that stage; comparing an id taken
    // from null then fails.
    Json docWithStage(const std::string &stage)
    {
        for (const Json &d : docs())
            if (d["stage"] == stage)
                return d;
        return {};
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.reset(); }

    void ordersList_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("bearer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("docs");
        QTest::newRow("limit 1") << "?limit=1" << m_dm << 200 << 1;
        QTest::newRow("limit 500") << "?limit=500" << m_dm << 200 << 2;
        // For rows that expect an error the docs count is not read; 0 just fills the column.
        QTest::newRow("limit not a number") << "?limit=muitos" << m_dm << 400 << 0;
        QTest::newRow("no bearer") << "?limit=500" << QString() << 401 << 0;
        QTest::newRow("iFood's token") << "?limit=500" << "ifood-at-x" << 401 << 0;
    }
    void ordersList()
    {
        QFETCH(QString, query);
        QFETCH(QString, bearer);
        QFETCH(int, status);
        // This local hides the docs() method inside the test, so the orders are read from r.
        QFETCH(int, docs);
        const auto r = m_server.get("/deliverymuch/orders" + query, bearer);
        QCOMPARE(r.status, status);
        if (status == 200) {
            QCOMPARE(int(r.json["docs"].size()), docs);
            // Indexing is in range because the rows with status 200 expect at least one order,
            // checked just above.
            const Json &d = r.json["docs"][0];
            QVERIFY(d["id"].is_string() && d["status"].is_string() && d["stage"].is_string());
            QVERIFY(d["created_at"].is_string() && d["updated_at"].is_string());
        } else {
            QVERIFY(r.json["message"].is_string());
        }
    }

    // Takes one waiting order through receive, accept and ready to cancel. The order of requests
    // matters: the second accept gives 409 because the first has already moved the order on.
    void orderSteps()
    {
        const Json waiting = docWithStage("WAITING_COMPANY");
        const QString base = QString::fromStdString("/deliverymuch/orders/" + waiting["id"].get<std::string>());
        QCOMPARE(m_server.json("PATCH", base + "/receive", Json(), m_dm).status, 204);
        QCOMPARE(m_server.json("PATCH", base + "/accept", Json(), m_dm).status, 204);
        QCOMPARE(m_server.json("PATCH", base + "/accept", Json(), m_dm).status, 409);
        QCOMPARE(m_server.json("PATCH", base + "/ready", Json(), m_dm).status, 204);
        // Looks the order up by its new stage and compares ids, which shows that this order moved.
        JCOMPARE(docWithStage("READY")["id"], waiting["id"]);
        // Cancelling without a description gives 422 and leaves the order open to the valid cancel
        // that follows.
        QCOMPARE(m_server.json("PATCH", base + "/cancel", Json::object(), m_dm).status, 422);
        QCOMPARE(m_server.json("PATCH", base + "/cancel", {{"cancellation_description", "Sem entregador"}}, m_dm).status, 204);
        // Searches by id because the cancellation is checked in status, while docWithStage() looks
        // at stage.
        for (const Json &d : docs())
            if (d["id"] == waiting["id"])
                JCOMPARE(d["status"], "CANCELED");
        QCOMPARE(m_server.json("PATCH", "/deliverymuch/orders/nada/accept", Json(), m_dm).status, 404);
    }

    void companies()
    {
        const auto company = m_server.get("/deliverymuch/companies/dm-savassi-02", m_dm);
        QCOMPARE(company.status, 200);
        // The seed has this store offline, so the later true can only come from the online
        // request.
        JCOMPARE(company.json["is_online"], false);
        QVERIFY(company.json["delivery_time"].is_number_integer() && company.json["cnpj"].is_string());
        QCOMPARE(m_server.json("PATCH", "/deliverymuch/companies/dm-savassi-02/online", Json(), m_dm).status, 204);
        QCOMPARE(m_server.json("PATCH", "/deliverymuch/companies/dm-savassi-02", {{"pickup_time", 15}, {"delivery_time", 35}}, m_dm).status, 204);
        // One read after both PATCH requests shows that going online and changing the times did
        // not undo each other.
        const auto changed = m_server.get("/deliverymuch/companies/dm-savassi-02", m_dm).json;
        JCOMPARE(changed["is_online"], true);
        JCOMPARE(changed["pickup_time"], 15);
        JCOMPARE(changed["delivery_time"], 35);
        // Same body as before except for a pickup_time of 0, so the 422 is down to that value.
        QCOMPARE(m_server.json("PATCH", "/deliverymuch/companies/dm-savassi-02", {{"pickup_time", 0}, {"delivery_time", 35}}, m_dm).status, 422);
        QCOMPARE(m_server.json("PATCH", "/deliverymuch/companies/dm-savassi-02/offline", Json(), m_dm).status, 204);
        QCOMPARE(m_server.get("/deliverymuch/companies/outra-loja", m_dm).status, 404);
    }

    // Store logos are addresses on this server, public like a CDN's; only a known store's exists.
    void companyLogos()
    {
        const auto company = m_server.get("/deliverymuch/companies/dm-centro-01", m_dm);
        QCOMPARE(company.status, 200);
        const QUrl logo(QString::fromStdString(company.json["image"].get<std::string>()));
        QCOMPARE(logo.port(), int(m_server.port()));
        // Fetched without a token, unlike iFood's evidence pictures, which answer 401 without one.
        const auto picture = m_server.get(logo.path());
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.header("content-type"), QByteArray("image/png"));
        QVERIFY(picture.body.startsWith("\x89PNG"));
        QCOMPARE(m_server.get("/deliverymuch/images/outra-loja.png").status, 404);
        QCOMPARE(m_server.get("/entregas/site").status, 200);
    }

    void entregasTokenCheck_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        QTest::newRow("demo token") << "entregas-demo-7f3a9c" << 200;
        QTest::newRow("other token") << "abcde" << 401;
        QTest::newRow("no token") << QString() << 401;
    }
    void entregasTokenCheck()
    {
        QFETCH(QString, token);
        QFETCH(int, status);
        // An empty token stands for the row without one and must be refused like a wrong one.
        QCOMPARE(m_server.json("POST", "/entregas/extension/login", Json(), token).status, status);
    }

    // Builds an envelope by hand: one header line, then for each item a header line with its
    // length, followed by the payload and a newline. The stored report must keep the items in
    // order, with the event parsed and the attachment's size recorded.
    void errorReportsAreKept()
    {
        const QByteArray event = R"({"event_id":"0123456789abcdef0123456789abcdef","level":"error","platform":"native"})";
        // The length is given because the data holds a zero byte, where a plain C string would
        // end. The bytes are 0x89, P, N, G, newline, 0 and 1, so 7. The newline inside means a
        // reader must go by length, not by line.
        const QByteArray png("\x89PNG\n\x00\x01", 7);
        // The "\n" is a separate ordinary literal, since a raw string would keep the backslash and
        // the n as two characters.
        QByteArray envelope = R"({"event_id":"0123456789abcdef0123456789abcdef","sent_at":"2024-06-11T12:00:00Z"})" "\n";
        envelope += R"({"type":"event","length":)" + QByteArray::number(event.size()) + "}\n" + event + "\n";
        // The 7 written here must match the size of png; the event's length above is computed.
        envelope += R"({"type":"attachment","length":7,"filename":"screenshot.png","content_type":"image/png"})" "\n" + png + "\n";
        const auto r = m_server.request("POST", "/sentry/api/42/envelope/", envelope,
                                        {{"content-type", "application/x-sentry-envelope"},
                                         {"x-sentry-auth", "Sentry sentry_version=7, sentry_key=pub, sentry_client=ridodor/1.0.0"}});
        QCOMPARE(r.status, 200);
        const Json reports = m_server.get("/__control/reports").json["reports"];
        QCOMPARE(reports.size(), size_t(1));
        JCOMPARE(reports[0]["project"], "42");
        JCOMPARE(reports[0]["items"][0]["payload"]["level"], "error");
        JCOMPARE(reports[0]["items"][1]["header"]["filename"], "screenshot.png");
        JCOMPARE(reports[0]["items"][1]["size"], 7);
        QVERIFY(reports[0]["auth"].get<std::string>().find("sentry_key=pub") != std::string::npos);

        QCOMPARE(m_server.request("POST", "/sentry/api/42/envelope/", "não é um envelope").status, 400);
        // The item announces 999 bytes but only the two of {} follow, so the envelope is refused
        // as cut short.
        QCOMPARE(m_server.request("POST", "/sentry/api/42/envelope/", "{}\n{\"type\":\"event\",\"length\":999}\n{}").status, 400);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerMarketplaces)
#include "tst_devserver_marketplaces.moc"
