/*
 * Checks a status move from three sides: the request the marketplace got, the order on the board
 * and the order the backend stored. The tests share one server, one signed-in user and one private
 * print queue, all set up in initTestCase. Nothing here clears the server's request log between
 * tests, so exact counts are taken on paths that hold an order or dispute id. An order reaches the
 * board through intakeUntil, which has to succeed before onBoard is dereferenced. An iFood move
 * ends when a later poll brings the answering event, a Delivery Much move when the call returns.
 */
#include "test_registry.h"
#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "services/providers/marketplace_router.h"
#include "app_window.h"
#include "core/errors.h"
#include "devserver_process.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/providers/provider_ifood_service.h"
#include "test_env.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// iFood and Delivery Much orders driven from created onwards against ridodor-devserver, the test
// acting as the intake loop (poll, fetch the order, put it on the board).
class TestMovingDirectE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    // Parent of m_folder, where the private print queue leaves its jobs; the directory and the
    // PDFs in it go away with the fixture.
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    // Declared last so that it is destroyed first, while the server and the test environment it
    // runs against still exist.
    std::unique_ptr<AppWindow> m_window;

    // Hands out the shared entry of the signed-in user, not a copy, so it needs the login of
    // initTestCase. A missing connection aborts the whole run through qFatal, which is why no
    // return follows the loop.
    std::shared_ptr<Provider> connectionOf(ProviderEnum marketplace)
    {
        for (const auto &p : currentUser().value()->providers) {
            if (p->provider == marketplace)
                return p;
        }
        qFatal("no %s connection", qPrintable(marketplace.name()));
    }

    // One round of the intake: poll, and every event of `providerOrderId` becomes the backend's
    // order on the board. Returns the types seen for that order.
    QList<EventTypeEnum> intakeRound(const std::shared_ptr<Provider> &provider, const QString &providerOrderId)
    {
        QList<EventTypeEnum> seen;
        const auto events = TestTasks::run(OrderIntake::pollConnection(*provider));
        for (const Event &event : events) {
            // Events of other orders are dropped here although the poll has already taken them in.
            // A later poll does not return them again, so two orders can't be followed by
            // alternating rounds.
            if (event.orderId != providerOrderId)
                continue;
            seen << event.type;
            // An empty result leaves the board as it was, yet the event's type still counts as
            // seen.
            if (const auto order = TestTasks::run(MarketplaceRouter::getOrder(*provider, event)))
                ordersQueue().replaceOrAppend(*order);
        }
        return seen;
    }

    // Polls until an event of that type arrives for the order (the marketplace answers "a moment later").
    bool intakeUntil(const std::shared_ptr<Provider> &provider, const QString &providerOrderId, EventTypeEnum type)
    {
        // At most 100 rounds with 20 ms between them, so about 2 s of waiting plus the time of the
        // requests. Events of other types that arrive on the way still update the board.
        for (int round = 0; round < 100; ++round) {
            if (intakeRound(provider, providerOrderId).contains(type))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // Gives a snapshot by value: after a move or an intake round it has to be fetched again to see
    // the new status. The lookup uses the marketplace's id, as the backend's id is not known until
    // the order has been stored.
    std::optional<Order> onBoard(const QString &providerOrderId)
    {
        for (const auto &o : ordersQueue().value()) {
            if (o.providerOrderId == providerOrderId)
                return o;
        }
        return std::nullopt;
    }

    // Reads the server's log, which may come as a bare array or under "requests". Path and method
    // are compared again here for equality, so a longer path or another verb on the same path
    // can't raise a count.
    QList<Json> requestsTo(const std::string &method, const QString &path)
    {
        QList<Json> out;
        const auto log = m_server.get(QStringLiteral("/__control/requests?path=") + path);
        for (const auto &r : log.json.is_array() ? log.json : log.json.value("requests", Json::array()))
            if (r.value("path", std::string()) == path.toStdString() && r.value("method", std::string()) == method)
                out << r;
        return out;
    }

    // Finds the order by the backend's id, not the marketplace's. When there is none the result is
    // a null Json, on which value() throws, so a missing order fails the test instead of reading
    // as an empty status.
    Json storedOrder(qint64 id)
    {
        const auto list = m_server.get(QStringLiteral("/__control/orders?user_id=1"));
        for (const auto &o : list.json.is_array() ? list.json : list.json.value("data", Json::array()))
            if (o.value("id", Json()) == Json(id))
                return o;
        return Json();
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        // The three addresses are in the environment before the window is built, so whatever it
        // starts already talks to the local server. The port is known only once start() has
        // succeeded.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_server.url(QStringLiteral("/ifood/")).toString().toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_server.url(QStringLiteral("/deliverymuch/")).toString().toUtf8());
        m_window = std::make_unique<AppWindow>();

        const auto login = m_server.json("POST", "/api/login", {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
        QCOMPARE(login.status, 200);
        // The user is built from the login answer, and its providers are what connectionOf
        // searches. The authenticated flag is set by hand because this login bypasses the app's
        // own sign-in.
        auto user = std::make_shared<User>(User::fromJson(login.json["data"]));
        user->authenticated = true;
        currentUser().setValue(user);

        // Ten hex digits of a fresh UUID keep the queue name apart from queues of other runs on
        // the same machine. The job folder carries the same name.
        m_queue = QStringLiteral("direct%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
    }
    // Qt Test calls this even when initTestCase or a test has failed, so the queue does not
    // outlive the run.
    void cleanupTestCase() { PrivateCups::removeQueue(m_queue); }
    // Scaled waits shrink to a hundredth, 5 s to 50 ms for instance. The qWait calls and timeouts
    // written in this file are real milliseconds.
    void init() { Timing::setScale(0.01); }

    // Walks one delivery order through four moves. In each, the POST is only accepted; the new
    // status arrives with the event of a later poll, which makes the intake fetch the order again.
    void ifoodOrderFromConfirmedToDispatched()
    {
        const auto ifood = connectionOf(ProviderEnum::ifood);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", "ifood"}, {"delivery", true}});
        QVERIFY2(created.status == 200 || created.status == 201, created.body.constData());
        const QString orderId = QString::fromStdString(created.json["order_id"].get<std::string>());

        QVERIFY(intakeUntil(ifood, orderId, EventTypeEnum::created));
        auto order = onBoard(orderId);
        QVERIFY(order);
        QCOMPARE(order->status, OrderStatusEnum(OrderStatusEnum::created));

        struct Step {
            OrderStatusEnum target;
            const char *action;
            EventTypeEnum event; // iFood's answer the intake follows
            OrderStatusEnum stored;
        };
        // The order of the rows matters: each move starts from the status the row before it left
        // on the board.
        const QList<Step> steps{
            {OrderStatusEnum::confirmed, "confirm", EventTypeEnum::confirmed, OrderStatusEnum::confirmed},
            {OrderStatusEnum::finishingPreparation, "startPreparation", EventTypeEnum::finishingPreparation,
             OrderStatusEnum::finishingPreparation},
            {OrderStatusEnum::readyPickup, "readyToPickup", EventTypeEnum::readyPickup, OrderStatusEnum::readyPickup},
            {OrderStatusEnum::dispatched, "dispatch", EventTypeEnum::dispatched, OrderStatusEnum::dispatched},
        };
        for (const Step &step : steps) {
            // Taken anew in each step, since the move has to start from the status that the last
            // intake round stored.
            const Order current = *onBoard(orderId);
            QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(current, step.target)));
            const QString path = QStringLiteral("/ifood/order/v1.0/orders/%1/%2").arg(orderId, QLatin1String(step.action));
            const auto calls = requestsTo("POST", path);
            // The path holds both the order id and the action, so a count of 1 shows that this
            // step sent its request once and that no earlier step had sent it.
            QCOMPARE(calls.size(), 1);
            // 202 means accepted but not yet done, which is why the status is not compared before
            // the event has come in.
            QCOMPARE(calls[0]["status"].get<int>(), 202);
            QVERIFY(onBoard(orderId)->statusChangeStartedAt); // progress until iFood answers
            QVERIFY2(intakeUntil(ifood, orderId, step.event), step.action);
            const auto moved = onBoard(orderId);
            QCOMPARE(moved->status, step.stored);
            // The backend has to agree with the board, otherwise a reload would bring the old
            // status back.
            QCOMPARE(QString::fromStdString(storedOrder(*moved->id).value("status", std::string())), step.stored.apiValue());
        }
    }

    void deliveryMuchOrderAcceptedSavedAndPrintedOnce()
    {
        const auto dm = connectionOf(ProviderEnum::deliverymuch);
        // A Delivery Much connection that is not asked to poll sends no request and yields no
        // events, so the wait below could only time out.
        QVERIFY(dm->shouldPoll);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", "deliverymuch"}});
        QVERIFY2(created.status == 200 || created.status == 201, created.body.constData());
        const QString docId = QString::fromStdString(created.json["order_id"].get<std::string>());

        QVERIFY(intakeUntil(dm, docId, EventTypeEnum::created));
        // Taking the order in also reports it as received, once, however many rounds intakeUntil
        // needed.
        QCOMPARE(requestsTo("PATCH", QStringLiteral("/deliverymuch/orders/%1/receive").arg(docId)).size(), 1);
        const auto order = onBoard(docId);
        QVERIFY(order);
        // Counted before the move, because confirming is what prints. The later checks compare
        // against this number, so jobs already in the folder do no harm.
        const int jobsBefore = PrivateCups::jobsIn(m_folder).size();

        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(*order, OrderStatusEnum::confirmed)));
        QCOMPARE(requestsTo("PATCH", QStringLiteral("/deliverymuch/orders/%1/accept").arg(docId)).size(), 1);
        const auto saves = requestsTo("POST", QStringLiteral("/api/orders"));
        // This path is shared by all orders and tests, so the count says nothing; the last entry
        // is the save made by the move just run.
        QCOMPARE(QString::fromStdString(saves.last()["json"]["status"].get<std::string>()), QStringLiteral("confirmed"));
        QCOMPARE(QString::fromStdString(storedOrder(*order->id).value("status", std::string())), QStringLiteral("confirmed"));
        const auto moved = onBoard(docId);
        // No intake round lies between the move and this check: here the move itself puts the new
        // status on the board, unlike with iFood.
        QCOMPARE(moved->status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QVERIFY(!moved->backendSaveFailed);

        // Delivery Much now says CONFIRMED too: the next poll brings nothing for it.
        QVERIFY(intakeRound(dm, docId).isEmpty());

        // This passes as soon as the first job shows up, so it can't notice a duplicate. The fixed
        // wait after it gives a second print time to arrive before the jobs are counted again.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), jobsBefore + 1, 20000);
        QTest::qWait(1500);
        const auto jobs = PrivateCups::jobsIn(m_folder);
        QCOMPARE(jobs.size(), jobsBefore + 1);
        QFile pdf(jobs.last().path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const ReceiptPdf receipt = ReceiptPdf::read(pdf.readAll());
        // Looks for the order's display id in the text of the PDF, so an empty page or another
        // order's receipt does not pass.
        QVERIFY2(receipt.text.contains(moved->displayId), qPrintable(receipt.text));
    }

    void disputeAnsweredWithAnAlternativeAndSettled()
    {
        const auto ifood = connectionOf(ProviderEnum::ifood);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", "ifood"}, {"delivery", true}});
        const QString orderId = QString::fromStdString(created.json["order_id"].get<std::string>());
        QVERIFY(intakeUntil(ifood, orderId, EventTypeEnum::created));
        // Integer division accepts any 2xx answer: 200 / 100 and 201 / 100 are both 2.
        QCOMPARE(m_server.json("POST", "/__control/ifood/events", {{"order_id", orderId.toStdString()}, {"code", "HSD"}}).status / 100, 2);

        std::optional<Event> disputeEvent;
        for (int round = 0; round < 100 && !disputeEvent; ++round) {
            // Polls directly instead of through intakeRound, which returns only the types, while
            // the dispute's data sits in the payload of the event.
            for (const Event &e : TestTasks::run(OrderIntake::pollConnection(*ifood)))
                if (e.orderId == orderId && e.type == EventTypeEnum::handshakeDispute)
                    disputeEvent = e;
            QTest::qWait(10);
        }
        QVERIFY(disputeEvent);
        const auto dispute = IfoodHandshakeDispute::fromJson(disputeEvent->payload);
        QVERIFY(dispute.expiresAt > dispute.createdAt);
        // The evidence pictures live on iFood's host and open with the merchant's token.
        QVERIFY(!dispute.evidences.isEmpty());
        const QUrl evidence(dispute.evidences[0].url);
        QCOMPARE(evidence.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(evidence.port(), int(m_server.port()));
        // Only the path of the picture's address is requested, with the connection's token, after
        // host and port have been shown to be the local server's.
        QCOMPARE(m_server.get(evidence.path(), *ifood->token).status, 200);

        IfoodDisputeAlternative time;
        for (const auto &alt : dispute.alternatives)
            if (alt.type == QLatin1String("ADDITIONAL_TIME"))
                time = alt;
        // If no alternative had the wanted type, time is still default-built and its list empty,
        // so the test stops here before first() is called on it.
        QVERIFY(!time.allowedsAdditionalTimeInMinutes.isEmpty());
        Json metadata = Json::object();
        metadata["additionalTimeInMinutes"] = time.allowedsAdditionalTimeInMinutes.first();
        metadata["additionalTimeReason"] = JsonRead::toStd(time.allowedsAdditionalTimeReasons.first());

        ProviderIfoodService service;
        TestTasks::run(service.cancellationAlternative(time, dispute.disputeId, metadata, *ifood));
        const auto answers = requestsTo("POST", QStringLiteral("/ifood/order/v1.0/disputes/%1/alternatives/%2").arg(dispute.disputeId, time.id));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0]["status"].get<int>(), 201);
        // The texts are compared, so the order of the keys counts too: the metadata must arrive
        // just as it was built above.
        QCOMPARE(answers[0]["json"]["metadata"].dump(), metadata.dump());
        QCOMPARE(answers[0]["json"]["type"].get<std::string>(), std::string("ADDITIONAL_TIME"));

        // The settlement was taken in by the poll that follows the answer (or the next round).
        auto settled = [&] {
            // Looks in the shared queue and not at what a poll returned, since an event is
            // returned by one poll only and that may have been an earlier one.
            for (const Event &e : eventsQueue().value())
                if (e.orderId == orderId && e.type == EventTypeEnum::handshakeSettlement)
                    return true;
            return false;
        };
        for (int round = 0; round < 50 && !settled(); ++round) {
            QTest::qWait(20);
            TestTasks::run(OrderIntake::pollConnection(*ifood));
        }
        QVERIFY(settled());
        // Answered once: iFood refuses a second answer.
        QVERIFY_THROWS_EXCEPTION(CustomException,
                                 TestTasks::run(service.cancellationAlternative(time, dispute.disputeId, metadata, *ifood)));
    }
};

// The fixture builds an AppWindow, so this is not the guiless variant of the macro.
RIDODOR_TEST_MAIN(TestMovingDirectE2e)
#include "test_moving_direct_e2e.moc"
