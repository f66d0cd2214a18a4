// The realtime client against ridodor-devserver's own hub over real sockets: a broadcast made by
// the backend reaches the handler, heartbeats keep the link, a dropped link is joined again.
#include "test_registry.h"
#include "core/bounded_json.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "realtime/realtime_channel.h"
#include "realtime/realtime_client.h"

#include <QSignalSpy>
#include <QTest>

// One server object serves the whole class while the client is made anew for each test. A test
// therefore has to leave the hub without connections, or the counts that the next one takes would
// include its socket.
class TestRealtimeDevserver : public QObject
{
    Q_OBJECT

    DevServerProcess m_server;
    // Declared after m_server, so it is destroyed first and never outlives the server it talks to.
    std::unique_ptr<RealtimeClient> m_client;

    // Keeps the server's host and port and swaps only the scheme, because the client opens a
    // WebSocket while the control routes are called over HTTP.
    QString realtimeUrl() const
    {
        QUrl url = m_server.url(QStringLiteral("/realtime/v1"));
        url.setScheme(QStringLiteral("ws"));
        return url.toString();
    }
    // The topics the hub has on each open connection.
    Json hubConnections() { return m_server.get(QStringLiteral("/__control/realtime")).json.value("connections", Json::array()); }
    // Asks the hub again on each call, so the answer is the server's view and not the client's.
    // The topic is the full one, "realtime:orders-1", where channel() takes just "orders-1".
    bool hubHasTopic(const std::string &topic)
    {
        for (const Json &c : hubConnections())
            for (const Json &t : c.value("topics", Json::array()))
                if (t == topic)
                    return true;
        return false;
    }
    // The handler goes in before subscribe(), so no broadcast can slip in ahead of it. It writes
    // through the caller's pointer, so the vector must live as long as messages can arrive. A join
    // that takes over 5 s gives nullptr, which the caller has to check, since a return here does
    // not end the test.
    RealtimeChannel *joinedChannel(const QString &name, std::vector<Json> *messages)
    {
        RealtimeChannel *channel = m_client->channel(name);
        channel->on(QStringLiteral("order_update"), [messages](const Json &m) { messages->push_back(m); });
        channel->subscribe();
        if (!QTest::qWaitFor([channel] { return channel->state() == RealtimeChannel::State::joined; }, 5000))
            return nullptr;
        return channel;
    }
    // Makes the backend send the broadcast: the order is created over HTTP and not through the
    // client. A status other than 201 gives a null Json.
    Json createOrder(const char *marketplace)
    {
        const auto created = m_server.json("POST", QStringLiteral("/__control/orders"), {{"provider", marketplace}});
        return created.status == 201 ? created.json["order"] : Json();
    }
    // The id sits one level down, under "payload", because a handler gets the whole broadcast
    // object and not just the order.
    static bool hasOrder(const std::vector<Json> &messages, const Json &id)
    {
        return std::any_of(messages.begin(), messages.end(), [&](const Json &m) { return m["payload"]["id"] == id; });
    }

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions.
        QVERIFY(m_server.start());
        Timing::setScale(0.04); // heartbeats every second, join time-out 400 ms
    }
    void init()
    {
        // This is a method of the server object, not a smart pointer's reset: m_server stays the
        // same object for all tests.
        m_server.reset();
        m_client = std::make_unique<RealtimeClient>();
        m_client->initialize(realtimeUrl(), QStringLiteral("dev-public-key"));
    }
    void cleanup()
    {
        // The client goes first, which closes its socket; the wait then lets the hub notice.
        // Without it a test that expects exactly one connection could count the old one too.
        m_client.reset();
        // The hub forgets a socket once it sees it close.
        QTRY_COMPARE(hubConnections().size(), size_t(0));
    }

    void broadcastReachesTheHandler_data()
    {
        QTest::addColumn<QString>("marketplace");
        QTest::newRow("storefront") << "storefront";
        QTest::newRow("Anota AI") << "anotaai";
    }
    void broadcastReachesTheHandler()
    {
        QFETCH(QString, marketplace);
        std::vector<Json> messages;
        std::vector<Json> others;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        QVERIFY(channel);
        // Added when the channel is already joined, and for another event. That the list stays
        // empty shows that handlers are picked by event name.
        channel->on(QStringLiteral("other_event"), [&](const Json &m) { others.push_back(m); });
        QVERIFY(hubHasTopic("realtime:orders-1"));

        const Json order = createOrder(marketplace.toUtf8().constData());
        QVERIFY(order.is_object());
        // The check is repeated while the event loop runs; the client can only read its socket
        // during that time.
        QTRY_COMPARE(messages.size(), size_t(1));
        const Json &message = messages[0];
        JCOMPARE(message["type"], "broadcast");
        JCOMPARE(message["event"], "order_update");
        JCOMPARE(message["payload"]["id"], order["id"]);
        JCOMPARE(message["payload"]["status"], "created");
        QVERIFY(others.empty());
    }

    void heartbeatsKeepTheLink()
    {
        std::vector<Json> messages;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        QVERIFY(channel);
        // Both spies start after the join, so they count only what happens during the wait.
        QSignalSpy lost(m_client.get(), &RealtimeClient::connectionLost);
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        QTest::qWait(3500); // three heartbeats at this scale; a dead link shows at the second
        QCOMPARE(lost.count(), 0);
        QCOMPARE(rejoined.count(), 0);
        QCOMPARE(hubConnections().size(), size_t(1));
        // An open socket alone does not prove much; an order that arrives shows the link still
        // carries data.
        const Json order = createOrder("storefront");
        QTRY_VERIFY(hasOrder(messages, order["id"]));
    }

    void serverDropsTheSocket()
    {
        // Two channels on the one socket (the owner's and the cashier's): both join again.
        std::vector<Json> messages;
        std::vector<Json> cashierMessages;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        RealtimeChannel *cashier = joinedChannel(QStringLiteral("orders-2"), &cashierMessages);
        QVERIFY(channel && cashier);
        QSignalSpy joined(channel, &RealtimeChannel::joined);
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        QSignalSpy cashierRejoined(cashier, &RealtimeChannel::rejoined);

        const auto closed = m_server.request("POST", QStringLiteral("/__control/realtime/close"));
        QCOMPARE(closed.status, 200);
        // Two channels but one closed socket: the client shares a single connection between them.
        JCOMPARE(closed.json["closed"], 1);
        QTRY_COMPARE_WITH_TIMEOUT(rejoined.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(cashierRejoined.count(), 1, 15000);
        // The spy was set up after the first join, so this one signal comes from the rejoin:
        // joined() is emitted there as well as rejoined().
        QCOMPARE(joined.count(), 1);
        QVERIFY(hubHasTopic("realtime:orders-1") && hubHasTopic("realtime:orders-2"));
        QCOMPARE(hubConnections().size(), size_t(1));

        // Broadcasts reach both handlers again after the rejoin, once each.
        const Json order = createOrder("storefront");
        QTRY_VERIFY(hasOrder(messages, order["id"]) && hasOrder(cashierMessages, order["id"]));
        // Gives a second copy time to arrive before the count, which would otherwise pass as soon
        // as the first one is in.
        QTest::qWait(100);
        QVERIFY(std::count_if(messages.begin(), messages.end(), [&](const Json &m) { return m["payload"]["id"] == order["id"]; })
                == 1);
    }

    // A frame nested past any recursive walk, or too big to hold, is dropped unread; the link
    // stays up and the next broadcast arrives.
    void hostileFrameIsDropped_data()
    {
        // Both orders are well-formed JSON with the id 999, so one that was parsed after all would
        // show up in the handler's list. The second holds 5 << 20 = 5,242,880 filler bytes.
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("order with an array 60 000 deep")
            << "{\"id\":999,\"status\":\"created\",\"items\":" + QByteArray(60000, '[') + QByteArray(60000, ']') + "}";
        QTest::newRow("order of 5 MB")
            << "{\"id\":999,\"status\":\"created\",\"observation\":\"" + QByteArray(5 << 20, 'x') + "\"}";
    }
    void hostileFrameIsDropped()
    {
        QFETCH(QByteArray, order);
        std::vector<Json> messages;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        QVERIFY(channel);
        QSignalSpy lost(m_client.get(), &RealtimeClient::connectionLost);

        // Raw string literals trip moc; plain ones it reads.
        const QByteArray frame = "{\"topic\":\"realtime:orders-1\",\"event\":\"broadcast\",\"ref\":null,"
                                 "\"payload\":{\"type\":\"broadcast\",\"event\":\"order_update\",\"payload\":"
                                 + order + "}}";
        const auto sent = m_server.request("POST", QStringLiteral("/__control/realtime/frame?topic=realtime:orders-1"),
                                           frame, {{"content-type", "text/plain"}});
        QCOMPARE(sent.status, 200);
        JCOMPARE(sent.json["sent"], 1);

        // Created after the bad frame was sent over the same socket, which delivers in order. Once
        // this order is in, the bad frame has been dealt with, so a missing 999 is final and not
        // just late.
        const Json next = createOrder("storefront");
        QTRY_VERIFY(hasOrder(messages, next["id"]));
        QVERIFY(!hasOrder(messages, 999));
        QCOMPARE(lost.count(), 0);
    }

    // Far past the limit the frame is not even buffered: the socket closes at once, the channel
    // joins again and the next broadcast arrives.
    void hugeFrameClosesTheLinkAndRejoins()
    {
        std::vector<Json> messages;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        QVERIFY(channel);
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        // Five times the frame limit plus the few bytes of the envelope. The payload is one long
        // string, so only the size is out of the ordinary.
        const QByteArray frame = "{\"topic\":\"realtime:orders-1\",\"event\":\"broadcast\",\"ref\":null,\"payload\":\""
                                 + QByteArray(int(BoundedJson::kFrameMaxBytes * 5), 'x') + "\"}";
        const auto sent = m_server.request("POST", QStringLiteral("/__control/realtime/frame?topic=realtime:orders-1"),
                                           frame, {{"content-type", "text/plain"}});
        QCOMPARE(sent.status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(rejoined.count(), 1, 15000);
        // Made only after the rejoin, so that the broadcast finds a joined channel to go to.
        const Json next = createOrder("storefront");
        QTRY_VERIFY(hasOrder(messages, next["id"]));
    }

    void removedChannelHearsNothing()
    {
        std::vector<Json> messages;
        RealtimeChannel *channel = joinedChannel(QStringLiteral("orders-1"), &messages);
        QVERIFY(channel);
        m_client->removeChannel(channel);
        // It was the only channel, so removing it also closes the socket. The order is created
        // after the hub has seen that, and the 200 ms leave room for a late message.
        QTRY_COMPARE(hubConnections().size(), size_t(0));
        createOrder("storefront");
        QTest::qWait(200);
        QVERIFY(messages.empty());
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestRealtimeDevserver)
#include "test_realtime_devserver.moc"
