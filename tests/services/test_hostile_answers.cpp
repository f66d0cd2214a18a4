// Answers a hostile or broken server can give: nesting deep enough to overflow any recursive
// walk, bodies too big to hold, redirects that would take the bearer elsewhere, and a body that
// drips slowly enough to keep the inactivity time-out happy forever.
#include "test_registry.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/base_service.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
class HostileProbeService : public BaseService
{
public:
    using BaseService::BaseService;
    QCoro::Task<HttpResponse> fetch(QString path) { return get(path, {}); }
    QCoro::Task<HttpResponse> send(QString path) { return post(path, Json{{"senha", "segredo"}}); }
    // As the marketplace clients do: the bearer set for the call, not at construction.
    void useToken(const QByteArray &token) { setHeader("authorization", "Bearer " + token); }
};

QByteArray nested(int depth, const QByteArray &open, const QByteArray &inner, const QByteArray &close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}
} // namespace

class TestHostileAnswers : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Another origin: a different loopback address.
    FakeHttpServer m_elsewhere;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_elsewhere.start(QHostAddress(QStringLiteral("127.0.0.2"))));
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }
    void init()
    {
        m_server.reset();
        m_elsewhere.reset();
        currentUser().setValue(nullptr);
    }

    // Refused as the parse error, before a tree exists; what is legal, however large or
    // bracket-filled, still reads.
    void bodiesPastTheLimits_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("arrays 100 000 deep in an object")
            << "{\"a\":" + nested(100000, "[", "", "]") + ",\"b\":1}" << true;
        QTest::newRow("objects 100 000 deep") << nested(100000, "{\"a\":", "1", "}") << true;
        QTest::newRow("65 levels") << nested(65, "[", "", "]") << true;
        QTest::newRow("64 levels") << nested(64, "[", "", "]") << false;
        QTest::newRow("brackets inside a string") << "{\"a\":\"" + QByteArray(100000, '[') + "\"}" << false;
        QTest::newRow("brackets after an escaped quote")
            << "{\"a\":\"\\\"" + QByteArray(100000, '[') + "\"}" << false;
        QTest::newRow("brackets after an escaped backslash")
            << "{\"a\":\"\\\\\",\"b\":" + nested(100000, "[", "", "]") + "}" << true;
        // A catalog's shape: a long list of small objects reads in linear time.
        QTest::newRow("300 000 objects in a list")
            << "[" + QByteArray("{\"id\":1,\"nome\":\"Item\"},").repeated(300000) + "{}]" << false;
        // Announced by its length: refused before it is all received.
        QTest::newRow("over 32 MB") << "[" + QByteArray("1,").repeated(17 << 20) + "1]" << true;
        // Past the size parsed in place: read on a worker thread, same result.
        QTest::newRow("several MB, flat") << "[" + QByteArray("1,").repeated(3 << 20) + "1]" << false;
    }
    void bodiesPastTheLimits()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        m_server.on("GET", QStringLiteral("/api/hostile"), FakeHttpServer::Response{200, body});
        HostileProbeService service;
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run(service.fetch(QStringLiteral("hostile"))));
            return;
        }
        const HttpResponse response = TestTasks::run(service.fetch(QStringLiteral("hostile")));
        QVERIFY(response.isJson);
        QCOMPARE(response.json.dump().size(), size_t(body.size()));
    }

    // The bearer goes to the host it was meant for and nowhere else, whatever the redirect.
    void bearerNeverFollowsARedirect_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("perCall");
        for (const int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("%d, signed-in user", status) << status << false;
            QTest::addRow("%d, marketplace token", status) << status << true;
        }
    }
    void bearerNeverFollowsARedirect()
    {
        QFETCH(int, status);
        QFETCH(bool, perCall);
        m_elsewhere.onJson("POST", QStringLiteral("/catch"), 200, "{}");
        m_server.on("POST", QStringLiteral("/api/moved"),
                    FakeHttpServer::Response::redirect(status, m_elsewhere.url(QStringLiteral("/catch"))));
        if (!perCall) {
            auto user = std::make_shared<User>();
            user->apiToken = QStringLiteral("tok-secreto");
            user->authenticated = true;
            currentUser().setValue(user);
        }
        HostileProbeService service(perCall ? std::optional(m_server.url(QStringLiteral("/api/"))) : std::nullopt,
                                    !perCall);
        if (perCall)
            service.useToken("tok-secreto");
        const HttpResponse response = TestTasks::run(service.send(QStringLiteral("moved")));

        for (const auto &request : m_elsewhere.requests())
            QVERIFY2(request.header("authorization").isEmpty(), request.header("authorization").constData());
        QVERIFY(m_elsewhere.requests().isEmpty());
        QCOMPARE(response.status, status);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/moved")).size(), 1);
    }

    // Without a bearer a moved address is followed on its own origin only: a form body (a
    // password, the iFood client secret, a refresh token) is never posted to another host.
    void callWithoutBearerStaysOnItsOrigin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        for (const int status : {302, 307, 308}) {
            QTest::addRow("%d, same origin", status) << status << true;
            QTest::addRow("%d, another host", status) << status << false;
        }
    }
    void callWithoutBearerStaysOnItsOrigin()
    {
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        FakeHttpServer &target = sameOrigin ? m_server : m_elsewhere;
        target.onJson("POST", QStringLiteral("/catch"), 200, R"({"ok":true})");
        target.onJson("GET", QStringLiteral("/catch"), 200, R"({"ok":true})");
        m_server.on("POST", QStringLiteral("/api/moved"),
                    FakeHttpServer::Response::redirect(status, target.url(QStringLiteral("/catch"))));
        HostileProbeService service(std::nullopt, false);
        if (sameOrigin) {
            QCOMPARE(TestTasks::run(service.send(QStringLiteral("moved"))).status, 200);
            QCOMPARE(target.requestsTo(QStringLiteral("/catch")).size(), 1);
        } else {
            // Refused as a failed transfer: the caller's retry or error notice takes over.
            QVERIFY_THROWS_EXCEPTION(TransportError, TestTasks::run(service.send(QStringLiteral("moved"))));
            QVERIFY(target.requests().isEmpty());
        }
    }

    // One byte every 50 ms never trips the 300 ms inactivity time-out; the whole-transfer
    // deadline ends it as a time-out, so a retry loop retries.
    void drippingBodyMeetsTheDeadline_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("drips past the deadline") << 60 << 600 << true;
        QTest::newRow("done within the deadline") << 4 << 5000 << false;
    }
    void drippingBodyMeetsTheDeadline()
    {
        QFETCH(int, bytes);
        QFETCH(int, deadlineMs);
        QFETCH(bool, timesOut);
        const QByteArray body = "[" + QByteArray(bytes - 2, ' ') + "]";
        FakeHttpServer::Response drip{200, body};
        drip.dripMs = 50;
        m_server.on("GET", QStringLiteral("/api/drip"), drip);
        ScopedEnv timeout("RIDODOR_HTTP_TIMEOUT_MS", "300");
        ScopedEnv deadline("RIDODOR_HTTP_DEADLINE_MS", QByteArray::number(deadlineMs));
        HostileProbeService service;
        QElapsedTimer clock;
        clock.start();
        if (!timesOut) {
            QVERIFY(TestTasks::run(service.fetch(QStringLiteral("drip"))).json == Json::array());
            return;
        }
        try {
            TestTasks::run(service.fetch(QStringLiteral("drip")));
            QFAIL("expected a transport error");
        } catch (const TransportError &e) {
            QCOMPARE(e.message, QStringLiteral("O servidor demorou demais para responder."));
        }
        // The whole body would take 3 s.
        QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()).constData());
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestHostileAnswers)
#include "test_hostile_answers.moc"
