#include "test_registry.h"
#include "intake_fixture.h"
#include "realtime/realtime_client.h"
#include "repositories/event_journal.h"
#include "test_env.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace MovingFixtures;
using namespace IntakeFixture;

// Realtime updates and the pop-up queue: which updates pop up, orders that arrive together wait
// their turn, the pop-up setting, and the reload after a rejoin.
class TestIntakePopups : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::shared_ptr<Provider> m_dm;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        pointAt(m_server);
    }
    void init()
    {
        m_server.reset();
        AppClock::pin(pinnedNow());
        m_dm = dmConnection();
        signIn({m_dm});
        ordersToShow().clear();
        orderPopupOpen() = false;
        Setting s = settings().value();
        s.orderPopup = true;
        settings().setValue(s);
    }
    void cleanup()
    {
        m_server.setFallback({});
        currentUser().setValue(nullptr);
        EventJournal(1).clear();
        AppClock::unpin();
    }

    void realtimeRule_data()
    {
        QTest::addColumn<QString>("marketplace"); // empty: an order without connection (storefront)
        QTest::addColumn<QString>("before"); // status on the board before, empty when absent
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("popup");
        QTest::newRow("storefront, new, created") << "" << "" << "created" << true;
        QTest::newRow("storefront, created to confirmed") << "" << "created" << "confirmed" << false;
        QTest::newRow("storefront, new, confirmed") << "" << "" << "confirmed" << true;
        QTest::newRow("anotaai, created again") << "anotaai" << "created" << "created" << false;
        QTest::newRow("anotaai, back to created") << "anotaai" << "confirmed" << "created" << true;
        QTest::newRow("anotaai, new, dispatched") << "anotaai" << "" << "dispatched" << false;
        QTest::newRow("ifood, new, created: never") << "ifood" << "" << "created" << false;
        QTest::newRow("ifood, new, confirmed: never") << "ifood" << "" << "confirmed" << false;
    }
    void realtimeRule()
    {
        QFETCH(QString, marketplace);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, popup);
        const QByteArray mk = marketplace.toUtf8();
        const Order first = order(1, QStringLiteral("p-1"), *m_dm);
        QList<Order> board{first};
        if (!before.isEmpty()) {
            Order old = Order::fromJson(orderMessage(5, before.toUtf8().constData(), mk.isEmpty() ? nullptr : mk.constData())["payload"]);
            board << old;
        }
        board << order(9, QStringLiteral("p-9"), *m_dm);
        ordersQueue().setValue(board);

        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(5, after.toUtf8().constData(), mk.isEmpty() ? nullptr : mk.constData()));

        // The board follows every update, in place when the order was there.
        const QList<Order> now = ordersQueue().value();
        QCOMPARE(now.size(), 3);
        QCOMPARE(now.at(before.isEmpty() ? 2 : 1).id, std::optional<qint64>(5));
        QCOMPARE(ordersQueue().getOrderById(5)->status.name(), after);
        QCOMPARE(recorder.popups, popup ? QList<qint64>{5} : QList<qint64>{});
        // A new confirmed order prints from its pop-up's turn.
        QCOMPARE(recorder.printed.size(), popup && after == QStringLiteral("confirmed") ? 1 : 0);
        emit recorder.gate.closeAll();
    }

    void unreadableMessagesDropped_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no payload") << QByteArray(R"({"type":"broadcast","event":"order_update"})");
        QTest::newRow("null payload") << QByteArray(R"({"event":"order_update","payload":null})");
        QTest::newRow("payload not an order") << QByteArray(R"({"payload":{"id":"x"}})");
        QTest::newRow("not an object") << QByteArray(R"([1,2])");
    }
    void unreadableMessagesDropped()
    {
        QFETCH(QByteArray, message);
        ordersQueue().setValue({order(1, QStringLiteral("p-1"), *m_dm)});
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        if (message.contains("payload\":{"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Erro ao processar pedido: ")));
        intake._onOrderEvent(Json::parse(message.toStdString()));
        QCOMPARE(ordersQueue().value().size(), 1);
        QVERIFY(recorder.popups.isEmpty());
    }

    // Two orders together: the first pops up, the second waits and pops up when the first closes.
    void twoOrdersTogether()
    {
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(11, "created", "anotaai"));
        intake._onOrderEvent(orderMessage(12, "confirmed", nullptr));
        QCOMPARE(recorder.popups, QList<qint64>{11});
        QCOMPARE(ordersToShow(), QList<qint64>{12});
        QVERIFY(orderPopupOpen());
        QCOMPARE(recorder.sounds, 1);
        QCOMPARE(recorder.restores, 1);
        QVERIFY(recorder.printed.isEmpty());

        emit recorder.gate.closeAll();
        QTRY_COMPARE(recorder.popups, (QList<qint64>{11, 12}));
        QVERIFY(ordersToShow().isEmpty());
        QCOMPARE(recorder.printed, QList<qint64>{12});
        QCOMPARE(recorder.sounds, 2);
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
    }

    // An order confirmed on the board while it waited in line printed with that move: its
    // pop-up's turn must not print it a second time.
    void confirmedWhileWaitingIsNotPrintedAgain()
    {
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(41, "created", "anotaai"));
        intake._onOrderEvent(orderMessage(42, "created", "anotaai"));
        QCOMPARE(ordersToShow(), QList<qint64>{42});
        Order moved = *ordersQueue().getOrderById(42);
        moved.status = OrderStatusEnum::confirmed;
        ordersQueue().moveToEnd(moved);

        emit recorder.gate.closeAll();
        QTRY_COMPARE(recorder.popups, (QList<qint64>{41, 42}));
        QVERIFY(recorder.printed.isEmpty());
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
    }

    // A waiting order that leaves the board before its turn is skipped, and the one after it
    // still pops up.
    void queuedOrderGoneIsSkipped()
    {
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(21, "created", nullptr));
        intake._onOrderEvent(orderMessage(22, "created", nullptr));
        intake._onOrderEvent(orderMessage(23, "created", nullptr));
        QCOMPARE(ordersToShow(), (QList<qint64>{22, 23}));
        QList<Order> board = ordersQueue().value();
        board.removeIf([](const Order &o) { return o.id == 22; });
        ordersQueue().setValue(board);
        emit recorder.gate.closeAll();
        QTRY_COMPARE(recorder.popups, (QList<qint64>{21, 23}));
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
        QVERIFY(ordersToShow().isEmpty());
    }

    // Pop-up off: a confirmed new order is still printed and put on the board, silently.
    void popupOffPrintsSilently_data()
    {
        QTest::addColumn<bool>("settingOff"); // else: a member without the orders permission
        QTest::newRow("setting off") << true;
        QTest::newRow("may not see orders") << false;
    }
    void popupOffPrintsSilently()
    {
        QFETCH(bool, settingOff);
        if (settingOff) {
            Setting s = settings().value();
            s.orderPopup = false;
            settings().setValue(s);
        } else {
            currentUser().value()->role = RoleEnum::cashier;
        }
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(31, "confirmed", nullptr));
        QVERIFY(ordersQueue().getOrderById(31));
        QCOMPARE(recorder.printed, QList<qint64>{31});
        QVERIFY(recorder.popups.isEmpty());
        QCOMPARE(recorder.sounds, 0);
        QVERIFY(!orderPopupOpen());
    }

    // Nothing is judged new before the board's first load: after a restart, an update of an
    // order the store already confirmed must not pop up or print again; one that is new still
    // pops up once the load is in.
    void waitsForTheBoardsFirstLoad()
    {
        Recorder recorder;
        OrderIntake::Hooks hooks = recorder.hooks();
        PopupGate loaded;
        int loads = 0;
        hooks.loadBoard = [&]() -> QCoro::Task<> {
            ++loads;
            co_await qCoro(&loaded, &PopupGate::closeAll);
            ordersQueue().setValue({Order::fromJson(orderMessage(51, "confirmed", nullptr)["payload"])});
        };
        OrderIntake intake;
        intake.start(hooks);
        intake.start(hooks);
        QCOMPARE(loads, 1);
        intake._onOrderEvent(orderMessage(51, "confirmed", nullptr));
        intake._onOrderEvent(orderMessage(52, "created", nullptr));
        QVERIFY(recorder.popups.isEmpty());
        QVERIFY(!intake.passRunning());
        QVERIFY(!intake.armedDelay());

        emit loaded.closeAll();
        QTRY_COMPARE(recorder.popups, QList<qint64>{52});
        QVERIFY(recorder.printed.isEmpty());
        QCOMPARE(ordersQueue().getOrderById(51)->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        // The loop runs from here on.
        QTRY_VERIFY(intake.armedDelay());
        emit recorder.gate.closeAll();
    }

    // Hidden in the tray: the pop-up brings the window back first.
    void restoresWindowBeforePopup()
    {
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        intake._onOrderEvent(orderMessage(41, "created", nullptr));
        QCOMPARE(recorder.restores, 1);
        QCOMPARE(recorder.popups, QList<qint64>{41});
        emit recorder.gate.closeAll();
    }

    // After a rejoin the live orders are read again: each order new to the board pops up once,
    // orders already there are updated in place and do not.
    void rejoinReloadsAndPopsNewOnes()
    {
        RealtimeClient::instance().initialize(QStringLiteral("ws://127.0.0.1:9/socket"), QStringLiteral("k"));
        ordersQueue().setValue({order(51, QStringLiteral("p-51"), *m_dm)});
        const QByteArray list = "[" + backendOrder(51, "confirmed") + "," + backendOrder(52) + ","
                                + backendOrder(53) + "]";
        m_server.on("GET", QStringLiteral("/api/orders"), {200, list});
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        QVERIFY(intake.channel());
        QCOMPARE(intake.channel()->name(), QStringLiteral("orders-1"));
        QSignalSpy reloaded(&intake, &OrderIntake::reloaded);
        emit intake.channel()->rejoined();
        QVERIFY(reloaded.wait(5000));
        QCOMPARE(ordersQueue().value().size(), 3);
        QCOMPARE(ordersQueue().value().first().status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QCOMPARE(recorder.popups, QList<qint64>{52});
        QCOMPARE(ordersToShow(), QList<qint64>{53});

        // A second rejoin with the same orders raises nothing more.
        emit intake.channel()->rejoined();
        QVERIFY(reloaded.wait(5000));
        emit recorder.gate.closeAll();
        QTRY_COMPARE(recorder.popups, (QList<qint64>{52, 53}));
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
        QVERIFY(ordersToShow().isEmpty());
        intake.end();
    }

    // The reload after a rejoin during a backend outage keeps trying until it goes through; the
    // rejoins that come while it retries ask for one more load, not one more retry loop each, and
    // an order that popped from a broadcast meanwhile does not pop again.
    void rejoinReloadOutlastsAnOutage()
    {
        RealtimeClient::instance().initialize(QStringLiteral("ws://127.0.0.1:9/socket"), QStringLiteral("k"));
        Timing::setScale(0.01);
        ordersQueue().setValue({order(61, QStringLiteral("p-61"), *m_dm)});
        int calls = 0;
        const QByteArray list = "[" + backendOrder(61) + "," + backendOrder(62) + "," + backendOrder(63) + "]";
        m_server.setFallback([&calls, list](const FakeHttpServer::Request &request) {
            FakeHttpServer::Response response;
            // The session's own timers (polls, heartbeat) are not this test's.
            if (request.path != QLatin1String("/api/orders")) {
                response.status = 404;
                return response;
            }
            if (++calls <= 3) {
                response.status = 503;
                response.body = R"({"message":"indisponível"})";
            } else {
                response.body = list;
            }
            return response;
        });
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        QSignalSpy reloaded(&intake, &OrderIntake::reloaded);
        emit intake.channel()->rejoined();
        QTRY_VERIFY(calls >= 1);
        emit intake.channel()->rejoined();
        emit intake.channel()->rejoined();
        // Order 62 arrives by broadcast while the load is failing, and pops then.
        intake._onOrderEvent(orderMessage(62, "created", nullptr));
        QCOMPARE(recorder.popups, QList<qint64>{62});
        QVERIFY(reloaded.wait(5000));
        QCOMPARE(reloaded.count(), 1);
        // Three failures, the load that went through, and the one more asked by the later rejoins.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/orders")).size(), 5);
        QCOMPARE(ordersQueue().value().size(), 3);
        QCOMPARE(ordersToShow(), QList<qint64>{63});
        emit recorder.gate.closeAll();
        QTRY_COMPARE(recorder.popups, (QList<qint64>{62, 63}));
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
        intake.end();
        Timing::setScale(1);
    }
};

RIDODOR_TEST_MAIN(TestIntakePopups)
#include "test_intake_popups.moc"
