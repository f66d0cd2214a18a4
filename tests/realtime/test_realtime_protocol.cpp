// The realtime client against a hub scripted in the test: the exact frames it sends, and how it
// copes with a server that refuses, stays silent, drops the link or sends rubbish.
#include "test_registry.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "realtime/realtime_channel.h"
#include "realtime/realtime_client.h"
#include "scripted_hub.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {
// The + and / need escaping in a query, so they show whether the key survives the trip through the
// address. The letters between them need none, which the log test relies on.
const QString kProtocolKey = QStringLiteral("pk-segredo+/123");

// A Qt message handler is a plain function and cannot capture anything, so the lines it collects
// have to live in a global.
QStringList g_protocolLog;
void captureProtocolLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_protocolLog.append(text);
}
} // namespace

// Each test gets a hub and a client of its own, so socket numbers and refs start afresh. That is
// why the tests can expect exact values such as ref "1" for the first join.
class TestRealtimeProtocol : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHub> m_hub;
    // Declared after the hub, so it is destroyed before it, in the same order as in cleanup().
    std::unique_ptr<RealtimeClient> m_client;

    // Returns without waiting for the join, so that tests can also watch joins that are refused or
    // never answered. Without a vector no handler is registered.
    RealtimeChannel *subscribed(const QString &name, std::vector<Json> *messages = nullptr)
    {
        RealtimeChannel *channel = m_client->channel(name);
        if (messages)
            channel->on(QStringLiteral("order_update"), [messages](const Json &m) { messages->push_back(m); });
        channel->subscribe();
        return channel;
    }
    // Looks at the state alone, so a channel whose drop has not been noticed yet passes at once.
    // After a drop, wait for rejoined() or for a new socket instead.
    bool waitJoined(RealtimeChannel *channel)
    {
        return QTest::qWaitFor([channel] { return channel->state() == RealtimeChannel::State::joined; }, 5000);
    }
    static Json order(int id) { return {{"id", id}, {"status", "created"}}; }
    // The object a handler receives, and at the same time the payload of the hub's broadcast
    // frame, so it serves for sending and for comparing.
    static Json message(int id) { return {{"type", "broadcast"}, {"event", "order_update"}, {"payload", order(id)}}; }

private slots:
    void initTestCase()
    {
        // 25 s heartbeats become 1 s, the 10 s join time-out 400 ms, the first reconnect delay
        // 40 ms: short, yet long enough that a busy machine (sanitizers, shared cores) does not
        // look like a dead link.
        Timing::setScale(0.04);
    }
    void init()
    {
        m_hub = std::make_unique<ScriptedHub>();
        QVERIFY(m_hub->listen());
        m_client = std::make_unique<RealtimeClient>();
        m_client->initialize(m_hub->baseUrl(), kProtocolKey);
    }
    void cleanup()
    {
        // The client goes first; if the hub went first, the client would see a lost link and could
        // start to reconnect.
        m_client.reset();
        m_hub.reset();
    }

    void joinFrameAndAddress()
    {
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-42"));
        // The join needs the event loop, which has not run since subscribe(), so spies set here
        // still catch the first signal.
        QSignalSpy joined(channel, &RealtimeChannel::joined);
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        QVERIFY(waitJoined(channel));

        const QUrl url = m_hub->requestUrls().value(0);
        QCOMPARE(url.path(), QStringLiteral("/realtime/v1/websocket"));
        const QUrlQuery query(url);
        // The default decoding can leave escapes such as %2B in place. Full decoding gives the key
        // back with its + and /.
        QCOMPARE(query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded), kProtocolKey);
        QCOMPARE(query.queryItemValue(QStringLiteral("vsn")), QStringLiteral("1.0.0"));

        const auto joins = m_hub->framesWithEvent("phx_join");
        QCOMPARE(joins.size(), size_t(1));
        // Compares the text and not parsed JSON, so key order counts too, and the refs must be
        // strings. The join's own ref, "1", is also its join_ref, the mark by which later frames
        // belong to this membership.
        QCOMPARE(joins[0].text,
                 QStringLiteral(R"({"topic":"realtime:orders-42","event":"phx_join","payload":{"config":)"
                                R"({"broadcast":{"ack":false,"self":false},"presence":{"key":""},)"
                                R"("postgres_changes":[],"private":false},"access_token":"pk-segredo+/123"},)"
                                R"("ref":"1","join_ref":"1"})"));
        QCOMPARE(joined.count(), 1);
        QCOMPARE(rejoined.count(), 0); // the first join is no rejoin
        // Asking for a name that exists gives the same object, not a second channel on the topic.
        QVERIFY(m_client->channel(QStringLiteral("orders-42")) == channel);
    }

    void heartbeatsGoOutAndKeepTheLink()
    {
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-1"));
        QVERIFY(waitJoined(channel));
        QSignalSpy lost(m_client.get(), &RealtimeClient::connectionLost);
        // A link is given up after two heartbeats without a reply, so reaching four on one socket
        // shows that the replies are taken in. At one a second this needs about 4 s.
        QTRY_VERIFY_WITH_TIMEOUT(m_hub->framesWithEvent("heartbeat").size() >= 4, 15000);
        const auto beats = m_hub->framesWithEvent("heartbeat");
        // Heartbeats draw their refs from the same counter as joins: the join took "1", so the
        // first heartbeat has "2". It has no join_ref, as it belongs to no channel.
        QCOMPARE(beats[0].text, QStringLiteral(R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"2"})"));
        QVERIFY(beats[1].json["ref"] != beats[0].json["ref"]);
        QCOMPARE(lost.count(), 0);
        QCOMPARE(m_hub->socketsTaken(), 1);
    }

    // Every way the link or the channel can go away ends in a fresh join and one "rejoined".
    void rejoinAfterADrop_data()
    {
        QTest::addColumn<QString>("cause");
        // Tells the two kinds of loss apart: a lost link needs a second socket, while a channel
        // ended by the server joins again over the first one.
        QTest::addColumn<int>("socketsAfter");
        QTest::newRow("server closes the socket") << "close" << 2;
        QTest::newRow("heartbeat never answered") << "silent" << 2;
        QTest::newRow("server errors the channel") << "phx_error" << 1;
        QTest::newRow("server closes the channel") << "phx_close" << 1;
    }
    void rejoinAfterADrop()
    {
        QFETCH(QString, cause);
        QFETCH(int, socketsAfter);
        std::vector<Json> messages;
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-7"), &messages);
        QVERIFY(waitJoined(channel));
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);

        // For "silent" the limit is set to the sockets taken so far, here 1: socket 1 gets no more
        // replies, while its successor, socket 2, is answered and can join. The last two causes
        // are themselves the event names sent, with the join_ref "1" of the first join.
        if (cause == QLatin1String("close"))
            m_hub->closeNewest();
        else if (cause == QLatin1String("silent"))
            m_hub->silentUpTo = m_hub->socketsTaken();
        else
            m_hub->send(Json{{"topic", "realtime:orders-7"}, {"event", cause.toStdString()}, {"payload", Json::object()},
                             {"ref", nullptr}, {"join_ref", "1"}});

        // The silent case is the slowest, as heartbeats a second apart have to go unanswered
        // first; hence the long limit.
        QTRY_COMPARE_WITH_TIMEOUT(rejoined.count(), 1, 15000);
        QCOMPARE(m_hub->socketsTaken(), socketsAfter);
        const auto joins = m_hub->framesWithEvent("phx_join");
        // At least two, not exactly two: a join may be tried again on the way without harm to the
        // result.
        QVERIFY(joins.size() >= 2);
        QCOMPARE(joins.back().connection, socketsAfter);
        // The new join_ref is what lets the client tell frames of the new membership from those of
        // the old.
        QVERIFY(joins.back().json["join_ref"] != joins[0].json["join_ref"]);

        // Broadcasts of the new membership arrive; the old one's are stale.
        m_hub->send(Json{{"topic", "realtime:orders-7"}, {"event", "broadcast"}, {"payload", message(1)},
                         {"ref", nullptr}, {"join_ref", joins[0].json["join_ref"]}});
        // The stale message 1 goes out first and the current message 2 second. Had the stale one
        // been accepted, it would stand at index 0, so a first entry with id 2 shows that it was
        // dropped.
        m_hub->broadcast("realtime:orders-7", message(2));
        QTRY_COMPARE(messages.size(), size_t(1));
        JCOMPARE(messages[0]["payload"]["id"], 2);
    }

    void joinNotAnsweredOrRefusedIsRetried_data()
    {
        // The enum travels as an int, which Qt Test can store in a column without further
        // registration; the test casts it back.
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << int(ScriptedHub::JoinAnswer::error);
        QTest::newRow("never answered") << int(ScriptedHub::JoinAnswer::never);
    }
    void joinNotAnsweredOrRefusedIsRetried()
    {
        QFETCH(int, answer);
        m_hub->joinAnswer = ScriptedHub::JoinAnswer(answer);
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-3"));
        QSignalSpy joined(channel, &RealtimeChannel::joined);
        // Three joins mean two retries. In the "never answered" row each of them has to wait out
        // the 400 ms time-out first.
        QTRY_VERIFY_WITH_TIMEOUT(m_hub->framesWithEvent("phx_join").size() >= 3, 10000);
        QCOMPARE(joined.count(), 0);
        QVERIFY(channel->state() != RealtimeChannel::State::joined);
        // Each try is a new push with its own ref.
        const auto joins = m_hub->framesWithEvent("phx_join");
        QVERIFY(joins[0].json["ref"] != joins[1].json["ref"]);

        // Once the server answers, the channel is joined; that first success is no rejoin.
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        // Takes effect at the next try; the test does not subscribe again, so the client's own
        // retry has to bring the success.
        m_hub->joinAnswer = ScriptedHub::JoinAnswer::ok;
        QVERIFY(waitJoined(channel));
        QCOMPARE(rejoined.count(), 0);
    }

    void serverThatNeverAnswersIsReopened()
    {
        m_hub->joinAnswer = ScriptedHub::JoinAnswer::never;
        // Far above the number of sockets this test reaches, so each new one stays silent too.
        m_hub->silentUpTo = 1000;
        subscribed(QStringLiteral("orders-3"));
        // Two heartbeats without a reply: the link is dead, a new socket is taken and joins again.
        QTRY_VERIFY_WITH_TIMEOUT(m_hub->socketsTaken() >= 3, 30000);
        // The third socket is counted before its join frame comes in, so the frame needs a wait of
        // its own.
        QTRY_VERIFY(m_hub->framesWithEvent("phx_join").back().connection >= 3);
        // Dead sockets must be closed and not pile up. Zero is allowed as well, since the client
        // may be between two sockets at that moment.
        QTRY_VERIFY(m_hub->openSockets() <= 1);
    }

    void refusedConnectionIsRetriedUntilTheServerComes()
    {
        // Read before stop() and used again below: the client keeps the address it got in init(),
        // so the hub has to come back on the same port.
        const quint16 port = m_hub->port();
        m_hub->stop();
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-5"));
        QSignalSpy lost(m_client.get(), &RealtimeClient::connectionLost);
        // An attempt that never opened counts as a lost connection too. The second signal
        // therefore proves that the client tried again by itself.
        QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 2, 5000);
        QVERIFY(m_hub->listen(port));
        QSignalSpy rejoined(channel, &RealtimeChannel::rejoined);
        QVERIFY(waitJoined(channel));
        QCOMPARE(rejoined.count(), 0);
    }

    // Rubbish from the server is dropped and the link stays up: the next good broadcast arrives.
    void badFramesAreDropped_data()
    {
        // Holds the raw text to send, except for "throw" in the last row, which is a marker that
        // the test body turns into a message.
        QTest::addColumn<QString>("bad");
        QTest::newRow("not JSON") << "isto não é JSON";
        QTest::newRow("JSON that is not an object") << R"([1,2,3])";
        QTest::newRow("no event") << R"({"topic":"realtime:orders-9","payload":{}})";
        // This and the rows below with join_ref "1" match the first join, so they have to be
        // dropped for their content and not as stale.
        QTest::newRow("broadcast without payload")
            << R"({"topic":"realtime:orders-9","event":"broadcast","ref":null,"join_ref":"1"})";
        QTest::newRow("message without payload")
            << R"({"topic":"realtime:orders-9","event":"broadcast","payload":{"type":"broadcast","event":"order_update"},"ref":null,"join_ref":"1"})";
        QTest::newRow("message with null payload")
            << R"({"topic":"realtime:orders-9","event":"broadcast","payload":{"type":"broadcast","event":"order_update","payload":null},"ref":null,"join_ref":"1"})";
        QTest::newRow("payload that is text")
            << R"({"topic":"realtime:orders-9","event":"broadcast","payload":"x","ref":null,"join_ref":"1"})";
        // Well-formed, but meant for another event; the next row is the same for another topic.
        // They check the routing, not the parsing.
        QTest::newRow("another event") << R"({"topic":"realtime:orders-9","event":"broadcast","payload":{"type":"broadcast","event":"other","payload":{"id":1}},"ref":null,"join_ref":"1"})";
        QTest::newRow("another topic") << R"({"topic":"realtime:orders-10","event":"broadcast","payload":{"type":"broadcast","event":"order_update","payload":{"id":1}},"ref":null,"join_ref":"1"})";
        QTest::newRow("handler throws") << "throw";
    }
    void badFramesAreDropped()
    {
        QFETCH(QString, bad);
        std::vector<Json> messages;
        RealtimeChannel *channel = subscribed(QStringLiteral("orders-9"), &messages);
        // Registered after the collecting handler, and handlers run in that order, so message 666
        // is stored before this one throws. The client has to catch the exception, which must not
        // travel up through Qt's event loop.
        channel->on(QStringLiteral("order_update"), [](const Json &m) {
            if (m["payload"]["id"] == 666)
                throw std::runtime_error("pedido ilegível");
        });
        QVERIFY(waitJoined(channel));
        QSignalSpy lost(m_client.get(), &RealtimeClient::connectionLost);

        if (bad == QLatin1String("throw"))
            m_hub->broadcast("realtime:orders-9", message(666));
        else
            m_hub->sendText(bad);
        m_hub->broadcast("realtime:orders-9", message(5));
        // Looks at the last entry because in the "throw" row 666 comes first, which gives two
        // entries: 666, then 5. In the other rows 5 is the only one.
        QTRY_VERIFY(!messages.empty() && messages.back()["payload"]["id"] == 5);
        // The throwing handler's own message still reached the handler before it.
        QCOMPARE(messages.size(), size_t(bad == QLatin1String("throw") ? 2 : 1));
        JCOMPARE(messages.back(), message(5));
        QCOMPARE(lost.count(), 0);
        QCOMPARE(m_hub->socketsTaken(), 1);
    }

    void removeChannelLeavesAndClosesTheSocket()
    {
        std::vector<Json> messages;
        RealtimeChannel *keep = subscribed(QStringLiteral("orders-1"), &messages);
        RealtimeChannel *gone = subscribed(QStringLiteral("orders-2"));
        QVERIFY(waitJoined(keep) && waitJoined(gone));
        // Index 1 is the join of orders-2, which subscribed second. The leave frame must name this
        // same membership.
        const Json goneJoinRef = m_hub->framesWithEvent("phx_join")[1].json["join_ref"];

        m_client->removeChannel(gone);
        QTRY_COMPARE(m_hub->framesWithEvent("phx_leave").size(), size_t(1));
        const Json leave = m_hub->framesWithEvent("phx_leave")[0].json;
        JCOMPARE(leave["topic"], "realtime:orders-2");
        JCOMPARE(leave["join_ref"], goneJoinRef);
        QCOMPARE(m_client->channels().size(), qsizetype(1));
        // Checked after the leave has reached the hub, so a socket closed too early would have had
        // its chance to show.
        QCOMPARE(m_hub->openSockets(), 1); // another channel still wants the link

        // The last channel gone: the socket closes and is not reopened.
        m_client->removeChannel(keep);
        QTRY_COMPARE(m_hub->openSockets(), 0);
        QTest::qWait(500); // several reconnect delays at this scale
        QCOMPARE(m_hub->socketsTaken(), 1);
        QVERIFY(!m_client->isConnected());

        // A new subscription opens it again.
        RealtimeChannel *again = subscribed(QStringLiteral("orders-1"));
        // The name was removed before, so this is a channel made anew, and it takes the second
        // socket.
        QVERIFY(waitJoined(again));
        QCOMPARE(m_hub->socketsTaken(), 2);
    }

    void handlerMayRemoveItsOwnChannel()
    {
        RealtimeChannel *channel = m_client->channel(QStringLiteral("orders-4"));
        int calls = 0;
        // Removes the channel while its handlers are being run. The second handler must then be
        // skipped even for the message in progress, so the client may not simply walk on through
        // its list.
        channel->on(QStringLiteral("order_update"), [&](const Json &) {
            ++calls;
            m_client->removeChannel(channel);
        });
        channel->on(QStringLiteral("order_update"), [&](const Json &) { ++calls; });
        channel->subscribe();
        QVERIFY(waitJoined(channel));
        m_hub->broadcast("realtime:orders-4", message(1));
        m_hub->broadcast("realtime:orders-4", message(2));
        QTRY_COMPARE(m_hub->framesWithEvent("phx_leave").size(), size_t(1));
        QTest::qWait(50);
        // One call in all: the first handler for message 1. Neither the second handler nor message
        // 2 adds to it.
        QCOMPARE(calls, 1);
    }

    void keyNeverReachesTheLog()
    {
        g_protocolLog.clear();
        // Switches on the debug lines of these categories too, so that the check covers more than
        // what is logged by default.
        QLoggingCategory::setFilterRules(QStringLiteral("ridodor.*=true"));
        const auto previous = qInstallMessageHandler(captureProtocolLog);
        {
            // Refused, joined, refused join, dropped: every path that logs.
            const quint16 port = m_hub->port();
            m_hub->stop();
            RealtimeChannel *channel = subscribed(QStringLiteral("orders-8"));
            QTest::qWait(100);
            m_hub->joinAnswer = ScriptedHub::JoinAnswer::error;
            QVERIFY(m_hub->listen(port));
            QTRY_VERIFY_WITH_TIMEOUT(m_hub->framesWithEvent("phx_join").size() >= 2, 5000);
            m_hub->joinAnswer = ScriptedHub::JoinAnswer::ok;
            QVERIFY(waitJoined(channel));
            m_hub->closeNewest();
            // Needs both conditions: right after closeNewest() the state can still read joined
            // from before the drop, and only the second socket proves that the drop was handled.
            QTRY_VERIFY_WITH_TIMEOUT(m_hub->socketsTaken() >= 2 && channel->state() == RealtimeChannel::State::joined,
                                     5000);
            m_hub->sendText(QStringLiteral("lixo"));
            m_client->removeChannel(channel);
        }
        // Put back before the checks, so the list no longer grows while the loop below walks
        // through it.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Without this an empty log would pass the loop unseen.
        QVERIFY(g_protocolLog.size() >= 4);
        // In this form + becomes %2B and / becomes %2F, as the key would look in a logged address.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(kProtocolKey));
        for (const QString &line : std::as_const(g_protocolLog)) {
            QVERIFY2(!line.contains(kProtocolKey) && !line.contains(encoded), qPrintable(line));
            // Catches a key that was cut or escaped in some other way, since these letters look
            // the same in each encoding of a URL.
            QVERIFY2(!line.contains(QLatin1String("segredo")), qPrintable(line));
        }
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestRealtimeProtocol)
#include "test_realtime_protocol.moc"
