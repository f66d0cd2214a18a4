/*
 * Drives the HTTP base class against a fake server and checks the headers it sends, how it encodes
 * fields, which statuses it accepts and which exceptions it raises. The server starts once and its
 * address goes into an environment variable, which a service built without an explicit address
 * ends up using. A typical test registers a reply, builds a ProbeService, runs the coroutine to
 * its end and then looks at the result, the exception or the recorded requests. The signed-in user
 * is removed between tests, because the bearer depends on who is present when the service is
 * built.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/base_service.h"
#include "test_env.h"

#include <QTcpServer>
#include <QTest>

namespace {
// Exposes the protected calls so the base can be tested on its own.
class ProbeService : public BaseService
{
public:
    using BaseService::BaseService;
    // Accepts 200 and 201 and nothing else: expectStatus throws on any other status, so the
    // co_return is reached only after a success.
    QCoro::Task<HttpResponse> call(QString path)
    {
        Json body = Json::object();
        body["a"] = 1;
        HttpResponse r = co_await post(path, body);
        expectStatus(r, 200, 201);
        co_return r;
    }
    // Hands back the base's task with no expectStatus after it, so a test that uses it sees
    // failures of the transport rather than refusals by status.
    QCoro::Task<HttpResponse> raw(QString path) { return get(path, {}); }
    QCoro::Task<HttpResponse> getWith(QString path, QueryItems query) { return get(path, query); }
    QCoro::Task<HttpResponse> postWith(QString path, QueryItems query) { return post(path, Json::object(), query); }
    QCoro::Task<HttpResponse> form(QString path, QueryItems fields) { return postForm(path, fields); }
};

// What a value must come back as after a standard server decodes it.
const QString kTricky = QStringLiteral("a+b c&d=e%f#ç");

void signIn(const QString &token)
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->apiToken = token;
    // An empty token gives a user that is present but not authenticated, which is a different
    // state from having no user at all.
    user->authenticated = !token.isEmpty();
    currentUser().setValue(user);
}
} // namespace

class TestBaseService : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The base address ends in a slash and the paths given to the service have none in front:
        // "ping" reaches the server as "/api/ping".
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }
    void init()
    {
        // init() also runs before each data row, so the request count in
        // fieldsSurviveAStandardDecoder starts from zero for every row.
        m_server.clear();
        currentUser().setValue(nullptr);
    }

    // The services are built under different sign-in states but send only after the user is gone.
    // If the token were read at sending time, "during" would carry no bearer and the test would
    // fail.
    void bearerIsFixedAtConstruction()
    {
        m_server.onJson("POST", "/api/ping", 200, "{}");
        ProbeService before;
        signIn(QStringLiteral("tok-A"));
        ProbeService during;
        // nullopt keeps the default address, so this request still reaches the fake server; false
        // leaves the bearer out although a user is signed in.
        ProbeService noBearer(std::nullopt, false);
        currentUser().setValue(nullptr);

        TestTasks::run(before.call(QStringLiteral("ping")));
        TestTasks::run(during.call(QStringLiteral("ping")));
        TestTasks::run(noBearer.call(QStringLiteral("ping")));
        // Each call runs to its end before the next starts, so the index follows the order of
        // sending: 0 is before, 1 is during, 2 is noBearer.
        const auto requests = m_server.requests();
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests[0].header("authorization").isEmpty());
        QCOMPARE(requests[1].header("authorization"), QByteArray("Bearer tok-A"));
        QVERIFY(requests[2].header("authorization").isEmpty());
        for (const auto &r : requests) {
            QCOMPARE(r.header("content-type"), QByteArray("application/json"));
            QCOMPARE(r.header("accept"), QByteArray("application/json"));
            QCOMPARE(r.body, QByteArray(R"({"a":1})"));
        }
    }

    void unauthenticatedUserSendsNoBearer()
    {
        signIn(QString());
        ProbeService service;
        QVERIFY(!service.hasBearer());
    }

    // Only a text "message" inside a JSON object reaches the user. A missing message, one of
    // another type, a list, HTML or an empty body all fall back to the default text.
    void errorMapping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message");
        const QString generic = kDefaultErrorMessage;
        QTest::newRow("422 with message") << 422 << QByteArray(R"({"message":"E-mail já cadastrado"})")
                                          << QByteArray("application/json") << "E-mail já cadastrado";
        QTest::newRow("500 without message") << 500 << QByteArray(R"({"error":true})") << QByteArray("application/json") << generic;
        QTest::newRow("html page") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << QByteArray("text/html") << generic;
        QTest::newRow("empty body") << 503 << QByteArray() << QByteArray() << generic;
        QTest::newRow("list body") << 400 << QByteArray(R"(["x"])") << QByteArray("application/json") << generic;
        QTest::newRow("message not text") << 400 << QByteArray(R"({"message":{"a":1}})") << QByteArray("application/json") << generic;
        // 204 is a success in HTTP terms, yet call() lists just 200 and 201, so it ends as an
        // error too.
        QTest::newRow("unexpected 204") << 204 << QByteArray() << QByteArray() << generic;
    }
    void errorMapping()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, message);
        // The row's tag becomes its own path once the spaces are removed: "html page" gives
        // "/api/ehtmlpage". The call below must build the same name, without the "/api/" that the
        // base address supplies.
        m_server.on("POST", QStringLiteral("/api/e%1").arg(QTest::currentDataTag()).remove(' '),
                    FakeHttpServer::Response{status, body, contentType});
        ProbeService service;
        try {
            TestTasks::run(service.call(QStringLiteral("e%1").arg(QTest::currentDataTag()).remove(' ')));
            QFAIL("expected a refusal");
        } catch (const CustomException &e) {
            // The title stays the default one even in the 422 row, where the message comes from
            // the server.
            QCOMPARE(e.title, kDefaultErrorTitle);
            QCOMPARE(e.message, message);
        }
    }

    void successAcceptsTheListedStatuses()
    {
        m_server.onJson("POST", "/api/created", 201, R"({"data":{"id":3}})");
        ProbeService service;
        const HttpResponse r = TestTasks::run(service.call(QStringLiteral("created")));
        QCOMPARE(r.status, 201);
        QVERIFY(r.json["data"]["id"] == 3);
    }

    void refusedConnectionIsATransportError()
    {
        // Port 0 lets the system pick a free port. Closing the listener straight away leaves a
        // port that nobody answers, so the connection is refused at once instead of timing out.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        // An explicit address wins over the environment variable, which still points at the
        // running fake server.
        ProbeService service(QStringLiteral("http://127.0.0.1:%1/api/").arg(closedPort));
        try {
            TestTasks::run(service.raw(QStringLiteral("x")));
            QFAIL("expected a transport error");
        } catch (const TransportError &e) {
            // The exception's text keeps the technical reason, while errorText turns the same
            // exception into the sentence shown to the user.
            QVERIFY2(e.text.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(e.text));
            QCOMPARE(errorText(e), QStringLiteral("Não foi possível conectar ao servidor. Verifique sua conexão com a internet."));
        }
    }

    // Each way of sending fields, read back by a server that decodes the standard way ("+" is a
    // space): every delimiter and non-ASCII character arrives as it was typed.
    void fieldsSurviveAStandardDecoder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("get query") << "get";
        QTest::newRow("post query") << "post";
        QTest::newRow("form body") << "form";
    }
    void fieldsSurviveAStandardDecoder()
    {
        QFETCH(QString, how);
        m_server.onJson("GET", "/api/echo", 200, "{}");
        m_server.onJson("POST", "/api/echo", 200, "{}");
        // The tricky text is both a name and a value, so escaping the values alone would not pass.
        // A bare "+" in "1.0.0+1" would be read back as a space.
        const QueryItems fields{{kTricky, kTricky}, {QStringLiteral("version"), QStringLiteral("1.0.0+1")}};
        ProbeService service;
        if (how == QLatin1String("get"))
            TestTasks::run(service.getWith(QStringLiteral("echo"), fields));
        else if (how == QLatin1String("post"))
            TestTasks::run(service.postWith(QStringLiteral("echo"), fields));
        else
            TestTasks::run(service.form(QStringLiteral("echo"), fields));
        QCOMPARE(m_server.requests().size(), 1);
        const auto request = m_server.requests().first();
        // GET and POST carry the fields in the query, postForm in the body; both are read through
        // the same decoder.
        const UrlEncodedForm read = how == QLatin1String("form") ? request.form() : request.query;
        QCOMPARE(read.items(), fields);
        // Nothing that a decoder could read two ways goes out bare.
        const QByteArray raw = read.raw();
        // With "+" and the blank both ruled out, a space has to travel as %20 and a real plus as
        // %2B.
        for (const char c : {'+', ' ', '#'})
            QVERIFY2(!raw.contains(c), raw.constData());
        // Two pairs need one "&" and two "=". If those inside kTricky went out bare, the counts
        // would be 3 and 4.
        QCOMPARE(raw.count('&'), 1);
        QCOMPARE(raw.count('='), 2);
        if (how == QLatin1String("form"))
            QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }

    // The status line and part of the body arrive, then the link drops: that is a failure, not a
    // short success.
    void bodyCutMidWayIsATransportError()
    {
        FakeHttpServer::Response cut{200, QByteArray(R"({"data":{"id":1,"name":"Ana"}})"), "application/json"};
        // Well short of the 30-byte body, so the client already has a 200 when the link drops.
        cut.cutAfter = 10;
        m_server.on("GET", QStringLiteral("/api/cut"), cut);
        ProbeService service;
        try {
            TestTasks::run(service.raw(QStringLiteral("cut")));
            QFAIL("expected a transport error");
        } catch (const TransportError &e) {
            QVERIFY(!e.message.isEmpty());
            // For this failure errorText must pass on the exception's own message.
            QCOMPARE(errorText(e), e.message);
        }
    }

    void hangingServerTimesOut()
    {
        m_server.on("GET", QStringLiteral("/api/slow"), FakeHttpServer::Response{200, {}, {}, true});
        // The limit is lowered to 300 ms before the service is built and stays in force for the
        // whole call, so the test ends quickly.
        ScopedEnv timeout("RIDODOR_HTTP_TIMEOUT_MS", "300");
        ProbeService service;
        QVERIFY_THROWS_EXCEPTION(TransportError, TestTasks::run(service.raw(QStringLiteral("slow"))));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestBaseService)
#include "test_base_service.moc"
