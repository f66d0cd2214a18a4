#include "test_registry.h"
#include "controllers/session_clear.h"
#include "intake_fixture.h"
#include "core/app_paths.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "repositories/event_journal.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>
#include <cerrno>
#include <QSignalSpy>
#include <csignal>
#include <QTest>

using namespace MovingFixtures;
using namespace IntakeFixture;
using namespace std::chrono_literals;

namespace {
std::optional<Event> loopFindEvent(const QString &id)
{
    for (const Event &e : eventsQueue().value()) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}
} // namespace

// The handling pass: what an event does to the board, to printing and to the pop-up, its
// failures and the loop's re-arming; the stale progress marks; one loop per sign-in; the journal.
class TestIntakeLoop : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::shared_ptr<Provider> m_dm;

    std::unique_ptr<OrderIntake> startIntake(Recorder &recorder)
    {
        auto intake = std::make_unique<OrderIntake>();
        intake->start(recorder.hooks());
        return intake;
    }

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
    }
    void cleanup()
    {
        // Sign-out: stops every loop and empties the journal.
        currentUser().setValue(nullptr);
        EventJournal(1).clear();
        AppClock::unpin();
    }

    void eventOutcome_data()
    {
        QTest::addColumn<QString>("onBoard"); // status of the order already on the board, or empty
        QTest::addColumn<QString>("stored"); // status the backend gives back
        QTest::addColumn<int>("prints");
        QTest::addColumn<bool>("popup");
        QTest::newRow("CFM for an order on the board in created: printed once, no pop-up")
            << "created" << "confirmed" << 1 << false;
        QTest::newRow("CFM for an order not on the board: pop-up, printed by it")
            << "" << "confirmed" << 1 << true;
        QTest::newRow("new order: pop-up, no print") << "" << "created" << 0 << true;
        QTest::newRow("confirmed again: neither") << "confirmed" << "confirmed" << 0 << false;
        QTest::newRow("moved on: neither") << "confirmed" << "dispatched" << 0 << false;
    }
    void eventOutcome()
    {
        QFETCH(QString, onBoard);
        QFETCH(QString, stored);
        QFETCH(int, prints);
        QFETCH(bool, popup);

        QList<Order> board{order(99, QStringLiteral("p-99"), *m_dm)};
        if (!onBoard.isEmpty())
            board << order(41, QStringLiteral("p-41"), *m_dm, *OrderStatusEnum::fromName(onBoard));
        board << order(98, QStringLiteral("p-98"), *m_dm);
        ordersQueue().setValue(board);
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(41, stored.toUtf8().constData())});
        eventsQueue().setValue({dmEvent(QStringLiteral("ev-41"), EventTypeEnum::confirmed, *m_dm)});

        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("ev-41"))->handled);

        // Taken out and put back at the end, once.
        const QList<Order> after = ordersQueue().value();
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.last().id, std::optional<qint64>(41));
        QCOMPARE(after.last().status.name(), stored);
        QTRY_COMPARE(recorder.printed.size(), prints);
        QCOMPARE(recorder.popups.size(), popup ? 1 : 0);
        QCOMPARE(recorder.sounds, popup ? 1 : 0);
        QCOMPARE(orderPopupOpen(), popup);
        QCOMPARE(intake->armedDelay(), std::optional<std::chrono::milliseconds>(5s));
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
    }

    // An iFood event's save is echoed back (its broadcast, or a reload after a realtime drop) and
    // the echo can land before the save's own answer: the board then already shows what the save
    // did. The confirmation is printed all the same, and a new order still pops up.
    void ifoodEchoBeforeAnswer_data()
    {
        QTest::addColumn<QString>("onBoard"); // status of the order on the board before, or empty
        QTest::addColumn<bool>("echoFirst");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("prints");
        QTest::addColumn<bool>("popup");
        QTest::newRow("CFM, answer first: printed") << "created" << false << "confirmed" << 1 << false;
        QTest::newRow("CFM, echo first: printed") << "created" << true << "confirmed" << 1 << false;
        QTest::newRow("CFM of a confirmed order, echo first: not again") << "confirmed" << true << "confirmed" << 0 << false;
        QTest::newRow("new order, echo first: pop-up") << "" << true << "created" << 0 << true;
        QTest::newRow("new order, answer first: pop-up") << "" << false << "created" << 0 << true;
    }
    void ifoodEchoBeforeAnswer()
    {
        QFETCH(QString, onBoard);
        QFETCH(bool, echoFirst);
        QFETCH(QString, stored);
        QFETCH(int, prints);
        QFETCH(bool, popup);

        const auto ifood = connection(8, ProviderEnum::ifood, QStringLiteral("if-token"), pinnedNow().addDays(1));
        signIn({m_dm, ifood});
        if (!onBoard.isEmpty())
            ordersQueue().setValue({order(41, QStringLiteral("o-41"), *ifood, *OrderStatusEnum::fromName(onBoard))});
        m_server.onJson("GET", QStringLiteral("/ifood/order/v1.0/orders/o-41"), 200, R"({"id":"o-41","displayId":"41"})");
        const QByteArray saved = backendOrder(41, stored.toUtf8().constData());
        m_server.setFallback([&](const FakeHttpServer::Request &request) -> FakeHttpServer::Response {
            if (request.path != QStringLiteral("/api/orders"))
                return {404, {}};
            Order echoed = Order::fromJson(Json::parse(saved.toStdString()));
            echoed.provider = *ifood;
            echoed.providerOrderId = QStringLiteral("o-41");
            if (echoFirst)
                ordersQueue().replaceOrAppend(echoed);
            return {200, saved};
        });
        Event e;
        e.id = QStringLiteral("ev-41");
        e.orderId = QStringLiteral("o-41");
        e.provider = *ifood;
        e.type = stored == QStringLiteral("confirmed") ? EventTypeEnum::confirmed : EventTypeEnum::created;
        e.payload = Json{{"id", "ev-41"}, {"orderId", "o-41"}};
        e.createdAt = pinnedNow().addSecs(-60);
        eventsQueue().setValue({e});

        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("ev-41"))->handled);
        m_server.setFallback({});
        QCOMPARE(ordersQueue().value().size(), 1);
        QTRY_COMPARE(recorder.printed.size(), prints);
        QCOMPARE(recorder.popups.size(), popup ? 1 : 0);
        emit recorder.gate.closeAll();
        QTRY_VERIFY(!orderPopupOpen());
    }

    // Handling fails (a dispute that does not read): tried five times in all, 15 s apart, then
    // given up with a word to the operator and never tried again.
    void failingEventGivenUpAfterFifth()
    {
        Event broken = dmEvent(QStringLiteral("ev-bad"), EventTypeEnum::handshakeDispute, *m_dm);
        broken.payload = Json{{"nothing", "useful"}};
        eventsQueue().setValue({broken});
        EventJournal(1).add({broken});

        Recorder recorder;
        OrderIntake intake;
        QSignalSpy passes(&intake, &OrderIntake::passFinished);
        intake.start(recorder.hooks());
        // The pass fails before any wait, so each pass is over when it signals.
        for (int tries = 1; tries <= 4; ++tries) {
            if (passes.size() < tries)
                QVERIFY(passes.wait(5000));
            QCOMPARE(loopFindEvent(QStringLiteral("ev-bad"))->tries, tries);
            QVERIFY(!loopFindEvent(QStringLiteral("ev-bad"))->handled);
            QCOMPARE(intake.armedDelay(), std::optional<std::chrono::milliseconds>(15s));
        }
        QVERIFY(passes.wait(5000));
        QVERIFY(loopFindEvent(QStringLiteral("ev-bad"))->handled);
        QCOMPARE(loopFindEvent(QStringLiteral("ev-bad"))->tries, 4);
        QVERIFY(intake.journal()->pending().isEmpty());
        // The pass that gave it up counts no failure: back to 5 s, and the event is left alone.
        QCOMPARE(intake.armedDelay(), std::optional<std::chrono::milliseconds>(5s));
        QVERIFY(passes.wait(5000));
        QCOMPARE(loopFindEvent(QStringLiteral("ev-bad"))->tries, 4);
        QCOMPARE(recorder.disputes, 0);
    }

    void givenUpNoticeNamesMarketplaceAndOrder()
    {
        const Event e = dmEvent(QStringLiteral("dm-777"), EventTypeEnum::created, *m_dm);
        const QString text = OrderIntake::givenUpText(e);
        QVERIFY2(text.contains(QStringLiteral("dm-777")), qPrintable(text));
        QVERIFY2(text.contains(ProviderEnum(ProviderEnum::deliverymuch).label()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("portal")), qPrintable(text));
    }

    // The backend does not store the order (its retries run out): the event waits, untouched,
    // for the next pass, and that is no failure.
    void unstoredOrderWaitsUntouched()
    {
        m_server.on("POST", QStringLiteral("/api/orders"), {500, R"({"message":"fora"})"});
        eventsQueue().setValue({dmEvent(QStringLiteral("ev-wait"), EventTypeEnum::created, *m_dm)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QSignalSpy passes(intake.get(), &OrderIntake::passFinished);
        QVERIFY(passes.wait(10000));
        QCOMPARE(intake->armedDelay(), std::optional<std::chrono::milliseconds>(5s));
        const auto waiting = loopFindEvent(QStringLiteral("ev-wait"));
        QVERIFY(!waiting->handled);
        QCOMPARE(waiting->tries, 0);

        // The backend is back: the next pass brings the order in.
        m_server.reset();
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(55)});
        QTRY_VERIFY_WITH_TIMEOUT(loopFindEvent(QStringLiteral("ev-wait"))->handled, 10000);
        QVERIFY(ordersQueue().getOrderById(55));
        emit recorder.gate.closeAll();
    }

    // A "created" that failed and comes round again after the operator accepted the order is
    // stale: it is not saved (that would put the order back to created) and pops nothing up.
    void staleCreatedAfterAcceptance()
    {
        ordersQueue().setValue({order(41, QStringLiteral("ev-41"), *m_dm, OrderStatusEnum::confirmed)});
        eventsQueue().setValue({dmEvent(QStringLiteral("ev-41"), EventTypeEnum::created, *m_dm)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("ev-41"))->handled);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/orders")).isEmpty());
        QCOMPARE(ordersQueue().getOrderById(41)->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QVERIFY(recorder.popups.isEmpty());
        QVERIFY(recorder.printed.isEmpty());
    }

    // Handled events stay in the list where they stand, and a pass only touches the new ones.
    void passTakesOnlyNewEvents()
    {
        QList<Event> history;
        for (int i = 0; i < 30; ++i) {
            Event old = dmEvent(QStringLiteral("old-%1").arg(i), EventTypeEnum::created, *m_dm, 100 + i);
            old.handled = true;
            history << old;
        }
        history.insert(10, dmEvent(QStringLiteral("new-1"), EventTypeEnum::created, *m_dm));
        eventsQueue().setValue(history);
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(61)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("new-1"))->handled);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/orders")).size(), 1);
        QCOMPARE(eventsQueue().value().size(), 31);
        QCOMPARE(eventsQueue().value().at(10).id, QStringLiteral("new-1"));
        emit recorder.gate.closeAll();
    }

    void staleMarks_data()
    {
        QTest::addColumn<int>("markSecondsAgo");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("set 6 s before the clean-up: cleared") << 6 << true;
        QTest::newRow("set 1 s before it (after the poll): kept") << 1 << false;
        QTest::newRow("exactly 5 s: kept") << 5 << false;
    }
    void staleMarks()
    {
        QFETCH(int, markSecondsAgo);
        QFETCH(bool, cleared);
        Order marked = order(70, QStringLiteral("p-70"), *m_dm);
        marked.statusChangeStartedAt = pinnedNow().addSecs(-markSecondsAgo);
        Order other = order(71, QStringLiteral("p-71"), *m_dm);
        other.statusChangeStartedAt = pinnedNow().addSecs(-30);
        ordersQueue().setValue({marked, other});
        OrderIntake::clearStaleMarks(pinnedNow().addSecs(-5));
        QCOMPARE(!ordersQueue().getOrderById(70)->statusChangeStartedAt.has_value(), cleared);
        QVERIFY(!ordersQueue().getOrderById(71)->statusChangeStartedAt);
    }

    // A second start of the home page reuses the timers and the loop; sign-out ends both and the
    // next sign-in starts them afresh.
    void oneLoopPerSignIn()
    {
        Recorder recorder;
        OrderIntake intake;
        intake.start(recorder.hooks());
        const QPointer<PeriodicTimer> polling = pollingTimer();
        QVERIFY(polling);
        QVERIFY(providersRefreshTimer());
        QVERIFY(heartbeatTimer());
        QTRY_VERIFY(intake.armedDelay());
        QSignalSpy passes(&intake, &OrderIntake::passFinished);
        intake.start(recorder.hooks());
        QCOMPARE(pollingTimer(), polling);
        // Over ten periods of 5 s, one loop makes about ten passes; two would make twice that.
        QTest::qWait(int(Timing::scaled(50s).count()));
        QVERIFY2(passes.size() <= 12, qPrintable(QString::number(passes.size())));

        // Sign-out as the session clear does it for the intake of this sign-in.
        intake.stop();
        resetSessionState();
        QVERIFY(!intake.loopRunning());
        QVERIFY(!intake.armedDelay());
        QVERIFY(!pollingTimer() && !providersRefreshTimer() && !heartbeatTimer());
        passes.clear();
        QTest::qWait(int(Timing::scaled(20s).count()));
        QCOMPARE(passes.size(), 0);

        signIn({m_dm});
        intake.start(recorder.hooks());
        QVERIFY(intake.loopRunning());
        QVERIFY(pollingTimer() && pollingTimer() != polling);
        QTRY_VERIFY(intake.armedDelay());
    }

    // Events acknowledged but not handled come back at the next start of the same user; a
    // handled one leaves the journal and does not come back.
    void journalTakenUpAtStart()
    {
        EventJournal(1).add({dmEvent(QStringLiteral("ev-j1"), EventTypeEnum::created, *m_dm),
                             dmEvent(QStringLiteral("ev-j2"), EventTypeEnum::created, *m_dm)});
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(81)});
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(82)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("ev-j1")) && loopFindEvent(QStringLiteral("ev-j1"))->handled);
        QTRY_VERIFY(loopFindEvent(QStringLiteral("ev-j2"))->handled);
        QVERIFY(ordersQueue().getOrderById(81));
        QVERIFY(ordersQueue().getOrderById(82));
        // The journal was bound to the live connection, token included.
        QCOMPARE(loopFindEvent(QStringLiteral("ev-j1"))->provider.token, m_dm->token);
        QVERIFY(EventJournal(1).pending().isEmpty());
        emit recorder.gate.closeAll();
    }

    // A session killed after the marketplace took the acknowledgement: the next start of the
    // same user brings the order to the board and pops it up.
    void killedAfterAcknowledgementShowsOrderNextStart()
    {
        m_server.onJson("GET", "/dm/orders", 200,
                        R"({"docs":[{"id":"dk1","status":"OPEN","stage":"WAITING_COMPANY",)"
                        R"("created_at":"2026-12-14T18:40:00Z","updated_at":"2026-12-14T18:41:00Z"}]})");
        m_server.on("PATCH", QStringLiteral("/dm/orders/dk1/receive"), {204, {}});
        FakeHttpServer::Response hang;
        hang.hang = true;
        m_server.on("POST", QStringLiteral("/api/orders"), hang);

        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(RIDODOR_INTAKE_HELPER), {});
        QVERIFY(helper.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += helper.readAllStandardOutput()).contains("journalled"), 15000);
        // The event is journalled before it is acknowledged: the acknowledgement may still be on its way.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsTo(QStringLiteral("/dm/orders/dk1/receive")).isEmpty(), 15000);
        ::kill(pid_t(helper.processId()), SIGKILL);
        QVERIFY(helper.waitForFinished());

        m_server.reset();
        m_server.on("POST", QStringLiteral("/api/orders"), {200, backendOrder(91)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QTRY_VERIFY(ordersQueue().getOrderById(91));
        QCOMPARE(recorder.popups, QList<qint64>{91});
        const auto stored = body(m_server.requestsTo(QStringLiteral("/api/orders")).first());
        QVERIFY2(stored.value("status", Json()) == Json("created"), stored.dump().c_str());
        QVERIFY2(stored.value("provider_id", Json()) == Json(7), stored.dump().c_str());
        QTRY_VERIFY(intake->journal()->pending().isEmpty());
        emit recorder.gate.closeAll();
    }

    // With the data folder full, a poll is acknowledged to nobody: the marketplace keeps the
    // events and delivers them again, and the operator hears of it once per episode. Once the
    // journal can be written the next poll keeps and acknowledges them.
    void unjournalledPollIsNotAcknowledged_data()
    {
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<QString>("pollPath");
        QTest::addColumn<QList<QByteArray>>("polls"); // the body of each phase: full, writable, full again
        QTest::addColumn<QString>("ackPath");
        QTest::addColumn<QStringList>("ids"); // events of the first body
        const auto ifood = [](const char *id) {
            return QStringLiteral(R"({"id":"%1","code":"PLC","orderId":"o-%1","createdAt":"2026-12-14T18:40:00Z"})")
                .arg(QLatin1String(id))
                .toUtf8();
        };
        QTest::newRow("iFood") << int(ProviderEnum::ifood) << QStringLiteral("/ifood/events/v1.0/events:polling")
                               << QList<QByteArray>{"[" + ifood("e1") + "," + ifood("e2") + "]",
                                                    "[" + ifood("e1") + "," + ifood("e2") + "]",
                                                    "[" + ifood("e3") + "]"}
                               << QStringLiteral("/ifood/events/v1.0/events/acknowledgment") << QStringList{"e1", "e2"};
        const auto dm = [](const char *id) {
            return QStringLiteral(R"({"docs":[{"id":"%1","status":"OPEN","stage":"WAITING_COMPANY",)"
                                  R"("created_at":"2026-12-14T18:40:00Z","updated_at":"2026-12-14T18:41:00Z"}]})")
                .arg(QLatin1String(id))
                .toUtf8();
        };
        QTest::newRow("Delivery Much") << int(ProviderEnum::deliverymuch) << QStringLiteral("/dm/orders")
                                       << QList<QByteArray>{dm("dq1"), dm("dq1"), dm("dq2")}
                                       << QStringLiteral("/dm/orders/dq1/receive") << QStringList{"dq1"};
    }
    void unjournalledPollIsNotAcknowledged()
    {
        QFETCH(int, marketplace);
        QFETCH(QString, pollPath);
        QFETCH(QList<QByteArray>, polls);
        QFETCH(QString, ackPath);
        QFETCH(QStringList, ids);
        // This case drives every poll itself: the polling timer an earlier case left running
        // (its clean-up only drops the user) goes with a real sign-out.
        TestTasks::run(clearSession());
        auto polled = connection(10, ProviderEnum(ProviderEnum::Value(marketplace)), QStringLiteral("at"),
                                 pinnedNow().addSecs(3600));
        polled->shouldPoll = true;
        signIn({polled});
        const auto script = [&](const QByteArray &body) {
            m_server.reset();
            m_server.onJson("GET", pollPath, 200, body);
            m_server.on("POST", QStringLiteral("/ifood/events/v1.0/events/acknowledgment"), {202, {}});
            m_server.setFallback([](const FakeHttpServer::Request &r) {
                return FakeHttpServer::Response{r.method == "PATCH" ? 204 : 404, {}};
            });
        };
        // The notices must outlive the checks, at valgrind's pace too; nothing here waits on the
        // loop's own delays.
        Timing::setScale(100.0);
        const auto restoreScale = qScopeGuard([] {
            Timing::setScale(0.001);
            AppPaths::failWritesForTesting(0);
        });
        QWidget root;
        AppToasts::installOn(&root);
        const auto notices = [&root] {
            int n = 0;
            for (const ToastCard *card : root.findChildren<ToastCard *>())
                n += card->title() == QStringLiteral("Sem espaço em disco: pedidos não podem ser guardados");
            return n;
        };
        Recorder recorder;
        auto intake = startIntake(recorder);

        script(polls[0]);
        AppPaths::failWritesForTesting(ENOSPC);
        TestTasks::run(OrderIntake::polling());
        TestTasks::run(OrderIntake::polling());
        QCOMPARE(m_server.requestsTo(pollPath).size(), 2);
        QVERIFY(m_server.requestsTo(ackPath).isEmpty());
        QVERIFY(eventsQueue().value().isEmpty());
        QVERIFY(intake->journal()->pending().isEmpty());
        QCOMPARE(QDir(AppPaths::dataFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
        QCOMPARE(notices(), 1);

        script(polls[1]);
        AppPaths::failWritesForTesting(0);
        TestTasks::run(OrderIntake::polling());
        const auto acks = m_server.requestsTo(ackPath);
        QCOMPARE(acks.size(), 1);
        QStringList journalled;
        for (const Event &e : EventJournal(1).pending())
            journalled << e.id;
        journalled.sort();
        QCOMPARE(journalled, ids);
        for (const QString &id : ids) {
            QVERIFY(loopFindEvent(id));
            if (marketplace == int(ProviderEnum::ifood))
                QVERIFY(acks[0].body.contains(id.toUtf8()));
        }

        // A new episode is told again.
        script(polls[2]);
        AppPaths::failWritesForTesting(ENOSPC);
        TestTasks::run(OrderIntake::polling());
        QCOMPARE(notices(), 2);
        QVERIFY(m_server.requestsTo(QStringLiteral("/ifood/events/v1.0/events/acknowledgment")).isEmpty());
        QVERIFY(m_server.requestsTo(QStringLiteral("/dm/orders/dq2/receive")).isEmpty());
        emit recorder.gate.closeAll();
    }

    void journalOfAnotherUserIgnored()
    {
        EventJournal(2).add({dmEvent(QStringLiteral("ev-other"), EventTypeEnum::created, *m_dm)});
        Recorder recorder;
        auto intake = startIntake(recorder);
        QVERIFY(!loopFindEvent(QStringLiteral("ev-other")));
        QCOMPARE(EventJournal(2).pending().size(), 1);
        EventJournal(2).clear();
    }
};

RIDODOR_TEST_MAIN(TestIntakeLoop)
#include "test_intake_loop.moc"
