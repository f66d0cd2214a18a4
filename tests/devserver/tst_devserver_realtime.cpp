// The realtime service: Phoenix join, heartbeat and leave, and an "order_update" broadcast on
// every order change of the store.
#include "test_registry.h"
#include "devserver_process.h"

#include <QTest>

// Checks the devserver's WebSocket side against its HTTP side: a test joins a Phoenix client to a
// user's topic, changes something over HTTP and then waits for the matching frame, or for none.
// joined() does the whole handshake and hands back a ready client, and orderUpdate() picks one
// order's broadcast out of the incoming frames. One server process is shared by the tests, with
// init() resetting it before each. The owner token, fetched once at the start, serves the
// /api/orders calls, while the /__control calls go without one.
class TestDevServerRealtime : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    QString m_token;

    QUrl socketUrl() const
    {
        QUrl url = m_server.url("/realtime/v1/websocket?apikey=demo&vsn=1.0.0");
        url.setScheme("ws");
        return url;
    }
    // A braced list becomes a JSON object when each element is a pair starting with a string,
    // which is why the empty list has to be written as Json::array(): bare braces would not give
    // one.
    static Json joinPayload()
    {
        return {{"config", {{"broadcast", {{"ack", false}, {"self", false}}}, {"presence", {{"key", ""}}},
                            {"postgres_changes", Json::array()}, {"private", false}}},
                {"access_token", "demo"}};
    }
    // A client joined to realtime:orders-<userId>.
    std::unique_ptr<PhoenixTestClient> joined(int userId)
    {
        auto client = std::make_unique<PhoenixTestClient>();
        if (!client->open(socketUrl()))
            return nullptr;
        const std::string topic = "realtime:orders-" + std::to_string(userId);
        client->send(topic, "phx_join", joinPayload());
        // Read straight after the send, so it is the number of the join itself. Frames carry refs
        // as text, hence the conversion before comparing.
        const std::string ref = std::to_string(client->lastRef());
        const auto reply = client->waitFor([&](const Json &f) { return f["event"] == "phx_reply" && f["ref"] == ref; });
        // A missing reply is tested before it is dereferenced. Callers get the same nullptr for a
        // failed open, a missing reply and a refusal, so they must check the pointer before use.
        if (!reply || (*reply)["payload"]["status"] != "ok")
            return nullptr;
        return client;
    }
    // Broadcasts are nested: the frame's payload holds the event name, and the payload inside that
    // holds the order. match sees the inner one, but the outer one is returned, so callers read
    // the status at ["payload"]["status"].
    static std::optional<Json> orderUpdate(PhoenixTestClient &client, const std::function<bool(const Json &)> &match)
    {
        const auto frame = client.waitFor([&](const Json &f) {
            return f["event"] == "broadcast" && f["payload"]["event"] == "order_update" && match(f["payload"]["payload"]);
        });
        if (!frame)
            return std::nullopt;
        return (*frame)["payload"];
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
    }
    void init() { m_server.reset(); }

    void heartbeatAndLeave()
    {
        auto client = joined(1);
        QVERIFY(client);
        client->send("phoenix", "heartbeat", Json::object());
        const std::string ref = std::to_string(client->lastRef());
        const auto beat = client->waitFor([&](const Json &f) { return f["topic"] == "phoenix" && f["ref"] == ref; });
        QVERIFY(beat);
        JCOMPARE((*beat)["payload"]["status"], "ok");

        client->send("realtime:orders-1", "phx_leave", Json::object());
        QVERIFY(client->waitFor([](const Json &f) { return f["event"] == "phx_reply" && f["payload"]["status"] == "ok"; }));
        QVERIFY(client->waitFor([](const Json &f) { return f["event"] == "phx_close"; }));
        // Left: a new order is not sent any more.
        m_server.json("POST", "/__control/orders", {{"provider", "storefront"}});
        // Silence can only be shown by letting a wait run out; the short limit of 300 keeps a
        // passing run quick.
        QVERIFY(!client->waitFor([](const Json &f) { return f["event"] == "broadcast"; }, 300));
    }

    // Uses a bare client because joined() would turn the refusal into nullptr and drop the reply
    // that is checked here.
    void joinOutsideRealtimeIsRefused()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        client.send("orders-1", "phx_join", joinPayload());
        const auto reply = client.waitFor([](const Json &f) { return f["event"] == "phx_reply"; });
        QVERIFY(reply);
        JCOMPARE((*reply)["payload"]["status"], "error");
        client.socket().sendTextMessage("isto não é JSON"); // ignored, the link stays up
        client.send("phoenix", "heartbeat", Json::object());
        QVERIFY(client.waitFor([](const Json &f) { return f["topic"] == "phoenix"; }));
    }

    void controlOrderIsBroadcast_data()
    {
        QTest::addColumn<QString>("marketplace");
        QTest::newRow("storefront") << "storefront";
        QTest::newRow("Anota AI") << "anotaai";
    }
    void controlOrderIsBroadcast()
    {
        QFETCH(QString, marketplace);
        auto owner = joined(1);
        auto cashier = joined(2);
        // Both sockets must be joined before the order is created, or its broadcast could go out
        // before the second one listens.
        QVERIFY(owner && cashier);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", marketplace.toStdString()}});
        QCOMPARE(created.status, 201);
        const Json id = created.json["order"]["id"];
        for (PhoenixTestClient *client : {owner.get(), cashier.get()}) {
            const auto message = orderUpdate(*client, [&](const Json &o) { return o["id"] == id; });
            QVERIFY(message);
            JCOMPARE((*message)["type"], "broadcast");
            JCOMPARE((*message)["payload"]["status"], "created");
            QVERIFY((*message)["payload"]["display_id"].is_string());
        }
    }

    void everyOrderChangeIsBroadcast_data()
    {
        QTest::addColumn<QString>("change");
        // The values choose the branch in the test body: "control" has no comparison of its own
        // and is what the final else handles.
        QTest::newRow("storefront status") << "storefront";
        QTest::newRow("relayed status by relay map") << "relay";
        QTest::newRow("iFood order by relay map") << "ifood";
        QTest::newRow("marketplace's side") << "control";
    }
    void everyOrderChangeIsBroadcast()
    {
        QFETCH(QString, change);
        auto client = joined(1);
        QVERIFY(client);
        Json storefront, relayed, ifood;
        for (const Json &o : m_server.get("/api/orders", m_token).json) {
            // A null provider marks the store's own order; it has to be tested first, since
            // reading a string out of null throws.
            const std::string m = o["provider"].is_null() ? "storefront" : o["provider"]["provider"].get<std::string>();
            // Later matches overwrite earlier ones, so the last suitable order wins. The seed must
            // hold the kind of order a row uses, or the id read below stays null.
            if (m == "storefront" && o["status"] == "created") storefront = o;
            if (m == "anotaai" && o["status"] == "created") relayed = o;
            if (m == "ifood") ifood = o;
        }
        Json expectedId;
        std::string expectedStatus;
        if (change == "storefront") {
            expectedId = storefront["id"];
            expectedStatus = "confirmed";
            QCOMPARE(m_server.json("PUT", QString("/api/orders/%1/status").arg(storefront["id"].get<int>()),
                                   {{"status", "confirmed"}}, m_token).status, 200);
        } else if (change == "relay") {
            expectedId = relayed["id"];
            expectedStatus = "finishing_preparation";
            // The document still says "created" while the request around it says
            // "finishingPreparation": the outer status is the one that counts, and the broadcast
            // is expected to carry it as "finishing_preparation".
            const Json data{{"id", relayed["id"]}, {"provider_order_id", relayed["provider_order_id"]},
                            {"provider_id", 13}, {"status", "created"}, {"products", Json::array()}};
            QCOMPARE(m_server.json("POST", "/api/orders", {{"data", data}, {"status", "finishingPreparation"}, {"provider_id", 13}}, m_token).status, 200);
        } else if (change == "ifood") {
            expectedId = ifood["id"];
            expectedStatus = "dispatched";
            const QString ifoodToken = QString::fromStdString(
                m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"]["providers"][0]["token"].get<std::string>());
            // The marketplace route looks the order up by provider_order_id and is called with its
            // own token, not the owner's. The document is forwarded whole, while the broadcast is
            // still expected under the store's id from /api/orders.
            const Json doc = m_server.get(QString::fromStdString("/ifood/order/v1.0/orders/" + ifood["provider_order_id"].get<std::string>()), ifoodToken).json;
            QCOMPARE(m_server.json("POST", "/api/orders", {{"data", doc}, {"status", "dispatched"},
                                                           {"event", {{"code", "DSP"}}}, {"provider_id", 11}}, m_token).status, 200);
        } else {
            expectedId = relayed["id"];
            expectedStatus = "cancelled";
            QCOMPARE(m_server.json("POST", QString("/__control/orders/%1/status").arg(relayed["id"].get<int>()),
                                   {{"status", "cancelled"}, {"cancellation_reason", "Cliente desistiu"}}).status, 200);
        }
        // Filters by id alone, so the first update for this order must already carry the final
        // status.
        const auto message = orderUpdate(*client, [&](const Json &o) { return o["id"] == expectedId; });
        QVERIFY(message);
        JCOMPARE((*message)["payload"]["status"], expectedStatus);
    }

    void otherStoresHearNothing()
    {
        const auto other = m_server.json("POST", "/api/register", {{"name", "Outra Loja"}, {"email", "outra@loja.com"},
                                                                   {"password", "segredo1"}, {"role", "user"}});
        auto stranger = joined(other.json["data"]["id"].get<int>());
        QVERIFY(stranger);
        m_server.json("POST", "/__control/orders", {{"provider", "storefront"}});
        QVERIFY(!stranger->waitFor([](const Json &f) { return f["event"] == "broadcast"; }, 300));
    }

    void controlClosesEveryConnection()
    {
        auto a = joined(1);
        auto b = joined(2);
        QVERIFY(a && b);
        const auto r = m_server.json("POST", "/__control/realtime/close", Json::object());
        // Exactly two: a connection left over from an earlier test would raise the count.
        JCOMPARE(r.json["closed"], 2);
        QVERIFY(a->waitForDisconnect());
        QVERIFY(b->waitForDisconnect());
        // A client reconnects and joins again as before.
        QVERIFY(joined(1));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerRealtime)
#include "tst_devserver_realtime.moc"
