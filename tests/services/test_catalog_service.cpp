// The storefront switch of the catalog client: the exact request, the one success status, and
// what reaches storefrontStatus (only a status that read).
#include "test_registry.h"
#include "controllers/catalog_controller.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/catalog_service.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// "no_ar" is true in this reply and in kOpenReply alike, so "open" and the reason are what tell a
// paused store from an open one.
const QByteArray kPausedReply =
    R"({"open":false,"no_ar":true,"reason":"paused","reason_label":"Pausado","modalidades":{"delivery":{"aberta":false}}})";
const QByteArray kOpenReply = R"({"open":true,"no_ar":true,"open_until":"2026-12-14T23:59:00"})";
} // namespace

class TestCatalogService : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

    // Puts an authenticated user into the global state, whose api_token the requests then carry as
    // a bearer token. Once per class is enough, as init() does not clear the user.
    void signIn()
    {
        auto user = std::make_shared<User>(User::fromJson(Json::parse(R"({"id":1,"name":"A","email":"e","role":"user","api_token":"tok-9"})")));
        user->authenticated = true;
        currentUser().setValue(user);
    }

    // The name is taken by value so the coroutine holds its own copy and does not depend on the
    // caller's string. Names other than "pause" and "resume" end in openStore().
    static QCoro::Task<StorefrontStatus> callNamed(QString name)
    {
        // Through the controller, which puts the answer where the board's banner reads it.
        const auto controller = CatalogController::instance();
        if (name == QLatin1String("pause"))
            co_return co_await controller->pauseStore(true);
        if (name == QLatin1String("resume"))
            co_return co_await controller->pauseStore(false);
        co_return co_await controller->openStore();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        signIn();
    }
    void init()
    {
        m_server.reset();
        // Starts from no known status, so a status found after a call was put there by that call.
        storefrontStatus().setValue(std::nullopt);
    }

    void requestOnTheWire_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("open");
        // Pause and resume share one path and differ only in the body; opening has its own path
        // and sends an empty object.
        QTest::newRow("pause") << "pause" << "/api/catalog/store/pause" << QByteArray(R"({"paused":true})") << kPausedReply << false;
        QTest::newRow("resume") << "resume" << "/api/catalog/store/pause" << QByteArray(R"({"paused":false})") << kOpenReply << true;
        QTest::newRow("open out of hours") << "open" << "/api/catalog/store/open" << QByteArray("{}") << kOpenReply << true;
    }
    void requestOnTheWire()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(bool, open);
        m_server.onJson("POST", path, 200, reply);
        // Attached after init() has cleared the status, so the single change counted below belongs
        // to the call.
        QSignalSpy spy(&storefrontStatus(), &NotifierBase::changed);
        const StorefrontStatus result = TestTasks::run(callNamed(call));
        // Exactly one request: the status comes from the reply itself, with no second call to
        // fetch it.
        QCOMPARE(m_server.requests().size(), 1);
        const auto &sent = m_server.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-9"));
        QCOMPARE(result.open, open);
        QCOMPARE(spy.count(), 1);
        // The optional must hold a value before the next lines dereference it.
        QVERIFY(storefrontStatus().value());
        QCOMPARE(storefrontStatus().value()->open, open);
        QCOMPARE(storefrontStatus().value()->isPaused(), call == QLatin1String("pause"));
    }

    // An empty message marks a 200 reply that cannot be read as a status and must end in
    // JsonParseError; the other cases must end in CustomException. The 201 case carries a
    // well-formed open reply, so it is refused for its status code alone.
    void failuresLeaveTheStatusAlone_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // empty: not the common error
        QTest::newRow("refused with a message") << "pause" << 422 << QByteArray(R"({"message":"O cardápio ainda não está no ar."})")
                                                << "O cardápio ainda não está no ar.";
        QTest::newRow("server error without message") << "open" << 500 << QByteArray("{}") << kDefaultErrorMessage;
        QTest::newRow("201 is not the success of this call") << "open" << 201 << kOpenReply << kDefaultErrorMessage;
        QTest::newRow("200 with a list") << "resume" << 200 << QByteArray("[]") << QString();
        QTest::newRow("200 with no body") << "pause" << 200 << QByteArray() << QString();
    }
    void failuresLeaveTheStatusAlone()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        const StorefrontStatus before = StorefrontStatus::fromJson(Json::parse(kOpenReply.toStdString()));
        // An open status is in place before the spy is attached, so the spy sees only what the
        // failed call does. Afterwards the count must be 0 and the store still open.
        storefrontStatus().setValue(before);
        // Answers whatever path is asked for, so the cases need not name one. Status and reply are
        // captured by value.
        m_server.setFallback([status, reply](const FakeHttpServer::Request &) { return FakeHttpServer::Response{status, reply}; });
        QSignalSpy spy(&storefrontStatus(), &NotifierBase::changed);
        try {
            TestTasks::run(callNamed(call));
            // Reached only when nothing was thrown, which fails the case.
            QFAIL("the call succeeded");
        } catch (const CustomException &error) {
            // The type of exception has to fit the case: a refused call must not look like a parse
            // error, nor an unreadable reply like a refusal.
            QVERIFY2(!message.isEmpty(), "a common error for a reply that only failed to read");
            QCOMPARE(error.message, message);
        } catch (const JsonParseError &) {
            QVERIFY2(message.isEmpty(), "a parse error for a refused call");
        }
        m_server.setFallback({});
        QCOMPARE(spy.count(), 0);
        QVERIFY(storefrontStatus().value() && storefrontStatus().value()->open);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestCatalogService)
#include "test_catalog_service.moc"
