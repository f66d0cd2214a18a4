/*
 * Drives User::heartbeat() against a local fake server and checks what the answer does to shared
 * state: the signed-in user's permissions, the providers' polling flags and the storefront status.
 * The tests sign in first, then reset the server and queue answers, and only then run the call.
 * The server has to be started before that, because the backend address in the environment is
 * taken from it.
 */
#include "test_registry.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/user_service.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

class TestHeartbeat : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

    // The argument is pasted into the JSON as raw text, so it must be a complete JSON value such
    // as []. Providers 10 and 11 start with opposite flags, so a change in either direction shows.
    void signInWith(const char *permissions)
    {
        const std::string json = std::string(R"({"id":1,"name":"A","email":"e","role":"cashier","api_token":"t","permissions":)")
            + permissions
            + R"(,"providers":[{"id":10,"provider":"ifood","status":"active","should_poll":true},
                               {"id":11,"provider":"deliverymuch","status":"active","should_poll":false}]})";
        auto user = std::make_shared<User>(User::fromJson(Json::parse(json)));
        user->authenticated = true;
        currentUser().setValue(user);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }

    void permissionsAndPolling_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("notified");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("polls10");
        QTest::addColumn<bool>("polls11");
        const QStringList start{"orders.view", "orders.status"};
        // Order does not count: the same two names raise no change, and the user keeps the list as
        // it was.
        QTest::newRow("same names, other order")
            << QByteArray(R"({"permissions":["orders.status","orders.view"],"polling":[10]})") << false << start << true << false;
        // The id comes as the string "11" and still matches provider 11, so the two flags swap.
        QTest::newRow("new list") << QByteArray(R"({"permissions":["catalog.view"],"polling":["11"]})") << true
                                  << QStringList{"catalog.view"} << false << true;
        // Permissions that are not a list are ignored, but a missing polling member switches
        // polling off: provider 10 goes from true to false, and without a changed signal.
        QTest::newRow("no polling member") << QByteArray(R"({"permissions":"x"})") << false << start << false << false;
        QTest::newRow("polling not a list") << QByteArray(R"({"polling":{"10":true}})") << false << start << false << false;
    }
    void permissionsAndPolling()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, notified);
        QFETCH(QStringList, permissions);
        QFETCH(bool, polls10);
        QFETCH(bool, polls11);
        signInWith(R"(["orders.view","orders.status"])");
        m_server.reset();
        m_server.onJson("POST", "/api/heartbeat", 200, body);
        // Attached after signInWith, whose own setValue must not be counted.
        QSignalSpy spy(&currentUser(), &NotifierBase::changed);
        TestTasks::run(User::heartbeat());
        QCOMPARE(spy.count() > 0, notified);
        QCOMPARE(currentUser().value()->permissions, permissions);
        QCOMPARE(currentUser().value()->providers[0]->shouldPoll, polls10);
        QCOMPARE(currentUser().value()->providers[1]->shouldPoll, polls11);
        QCOMPARE(m_server.requests().last().header("authorization"), QByteArray("Bearer t"));
    }

    void storefrontFollowsTheAnswer()
    {
        signInWith("[]");
        m_server.reset();
        // Served in the order queued, one per call: the null has to clear the status the first
        // answer set.
        m_server.onJson("POST", "/api/heartbeat", 200, R"({"storefront":{"open":true}})");
        m_server.onJson("POST", "/api/heartbeat", 200, R"({"storefront":null})");
        TestTasks::run(User::heartbeat());
        QVERIFY(storefrontStatus().value());
        QVERIFY(storefrontStatus().value()->open);
        TestTasks::run(User::heartbeat());
        QVERIFY(!storefrontStatus().value());
    }

    void failuresAreSwallowedAndFlagsKept()
    {
        signInWith("[]");
        m_server.reset();
        // A 500 must not throw out of run. It also differs from a 200 without polling, which would
        // switch provider 10 off.
        m_server.onJson("POST", "/api/heartbeat", 500, R"({"message":"fora do ar"})");
        TestTasks::run(User::heartbeat());
        QVERIFY(currentUser().value()->providers[0]->shouldPoll);
        QVERIFY(!currentUser().value()->providers[1]->shouldPoll);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestHeartbeat)
#include "test_heartbeat.moc"
