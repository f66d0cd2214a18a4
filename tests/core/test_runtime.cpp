/*
 * Exercises the runtime services beneath the user interface: method channels, scaled delays, the
 * clock, change notification and error reporting. Asynchronous calls are run to their end by a
 * test helper, while detached ones are observed through their effects. The error reporting cases
 * build on each other: first the address is parsed, then secrets are masked in plain text, and
 * finally a real report travels to a local HTTP server and is taken apart line by line.
 */
#include "test_registry.h"
#include "core/error_reporter.h"
#include "core/json_read.h"
#include "core/errors.h"
#include "core/method_channel.h"
#include "core/notifier.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "run_task.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestRuntime : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void methodChannelsAnswerAcrossEnds()
    {
        auto *host = MethodChannel::endpoint(QStringLiteral("test"), MethodChannel::Side::Host);
        auto *app = MethodChannel::endpoint(QStringLiteral("test"), MethodChannel::Side::App);
        // Asking again for the same name and side gives the same object, so both ends can be
        // looked up where they are needed and not passed around.
        QCOMPARE(MethodChannel::endpoint(QStringLiteral("test"), MethodChannel::Side::Host), host);

        // No handler is set yet, and the call must end in an error instead of waiting for an
        // answer.
        QVERIFY_THROWS_EXCEPTION(NotImplementedError, TestTasks::run(app->invokeMethod(QStringLiteral("ping"))));
        host->setMethodCallHandler([](const QString &method, const QVariant &arg) -> QVariant {
            if (method == QLatin1String("echo"))
                return arg;
            // Thrown on the host's side, but it has to reach the caller on the app's side with its
            // type intact, as the last check of this test shows.
            throw NotImplementedError(method);
        });
        QCOMPARE(TestTasks::run(app->invokeMethod(QStringLiteral("echo"), QStringLiteral("oi"))).toString(),
                 QStringLiteral("oi"));
        QVERIFY_THROWS_EXCEPTION(NotImplementedError, TestTasks::run(app->invokeMethod(QStringLiteral("other"))));
    }

    void delaysFollowTheScale()
    {
        Timing::setScale(0.001);
        QElapsedTimer clock;
        clock.start();
        TestTasks::run(sleepFor(std::chrono::seconds(30)));
        // 30 s × 0.001 = 30 ms. The limit of 5 s is loose enough for a busy machine, yet far below
        // the unscaled wait.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(Timing::scaled(std::chrono::seconds(30)).count(), 30);
    }

    void clockCanBePinned()
    {
        const QDateTime fixed(QDate(2024, 2, 29), QTime(10, 0));
        AppClock::pin(fixed);
        QCOMPARE(AppClock::now(), fixed);
        AppClock::unpin();
        QVERIFY(AppClock::now() != fixed);
    }

    void notifierTellsOnReplaceAndOnDemand()
    {
        Notifier<int> n(1);
        QSignalSpy spy(&n, &NotifierBase::changed);
        // Writing through the reference changes the value silently, so the count stays at 0. The
        // two signals counted below come from setValue and notifyListeners.
        n.mutableValue() = 2;
        QCOMPARE(spy.count(), 0);
        n.setValue(3);
        n.notifyListeners();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(n.value(), 3);
    }

    void dsnParsing_data()
    {
        // An empty envelope column means the address must be refused; the test turns it into the
        // expected has_value.
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("envelope");
        // The key abc is left out of the target, and the project 42 moves from the end of the path
        // to between api and envelope.
        QTest::newRow("plain") << "https://abc@errors.example.com/42" << "https://errors.example.com/api/42/envelope/";
        // The port stays, and so does the path before the project: /sentry/7 becomes
        // /sentry/api/7/envelope/.
        QTest::newRow("path and port") << "http://k@127.0.0.1:9000/sentry/7" << "http://127.0.0.1:9000/sentry/api/7/envelope/";
        QTest::newRow("no key") << "https://errors.example.com/42" << "";
        QTest::newRow("no project") << "https://k@errors.example.com/" << "";
        QTest::newRow("other scheme") << "ftp://k@h/1" << "";
    }
    void dsnParsing()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, envelope);
        const auto parsed = ErrorReporter::parseDsn(dsn);
        QCOMPARE(parsed.has_value(), !envelope.isEmpty());
        if (parsed)
            QCOMPARE(parsed->envelopeUrl.toString(), envelope);
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bearer") << "authorization: Bearer abc.def-123" << "abc.def-123";
        QTest::newRow("json token") << R"({"api_token": "s3cr3t", "x": 1})" << "s3cr3t";
        QTest::newRow("password") << "password=hunter2&user=a" << "hunter2";
        // The secret here includes the || separator and the word after it.
        QTest::newRow("hand-over") << "token=xyz||ifood" << "xyz||ifood";
        QTest::newRow("reset code") << R"({"email":"a@b.com","code":"482913"})" << "482913";
        QTest::newRow("confirmed password") << R"({"password_confirmation":"nova-senha-9"})" << "nova-senha-9";
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        const QString scrubbed = ErrorReporter::scrub(text);
        QVERIFY2(!scrubbed.contains(secret), qPrintable(scrubbed));
    }

    void unexpectedDetachedErrorsReachTheReporter()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        // This path follows from the address given to init below: /sentry/3 turns into
        // /sentry/api/3/envelope/.
        server.onJson("POST", "/sentry/api/3/envelope/", 200, "{}");
        // On screen: an open order, with what a report must not carry.
        QLabel window(QStringLiteral("Maria Souza — (11) 98765-4321 — CPF 123.456.789-09"));
        window.resize(400, 100);
        // The window is really shown, so there would be something to capture if a report took a
        // picture.
        window.show();
        // Must follow server.start(), because the port is part of the address.
        ErrorReporter::init(QStringLiteral("http://pub@127.0.0.1:%1/sentry/3").arg(server.port()), QStringLiteral("1.0.0"));

        // Expected failures stay local; anything else is reported, without the secret it mentions.
        runDetached([]() -> QCoro::Task<> { throw defaultException(QStringLiteral("recusado")); co_return; }(),
                    QStringLiteral("esperado"));
        // The unreachable co_return makes the lambda a coroutine. Without it the exception would
        // leave the call itself and never reach runDetached inside a task.
        runDetached([]() -> QCoro::Task<> { throw std::runtime_error("quebrou com token=abc123"); co_return; }(),
                    QStringLiteral("inesperado"));
        // Two tasks fail but one request is expected, since the defaultException above stays
        // local.
        QTRY_COMPARE(server.requests().size(), 1);

        const auto request = server.requests().first();
        QVERIFY(request.header("x-sentry-auth").contains("sentry_key=pub"));
        // One JSON document per line: the envelope header, the item header, then the event.
        const QList<QByteArray> lines = request.body.split('\n');
        const Json header = Json::parse(lines.value(0).toStdString());
        QCOMPARE(header["event_id"].get<std::string>().size(), size_t(32));
        const Json item = Json::parse(lines.value(1).toStdString());
        QVERIFY(item["type"] == "event");
        const Json event = Json::parse(lines.value(2).toStdString());
        QVERIFY(event["platform"] == "native");
        QVERIFY(event["level"] == "error");
        const std::string value = event["exception"]["values"][0]["value"];
        QVERIFY(value.find("quebrou") != std::string::npos);
        // The message keeps its readable part while the value after token= is gone, so masking
        // also applies to exception texts.
        QVERIFY(value.find("abc123") == std::string::npos);
        QVERIFY(!event["breadcrumbs"].is_null());
        QVERIFY(!event["contexts"]["os"].is_null());
        // The header and the event, and no picture of the window.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.value(3).isEmpty());
        QVERIFY(!request.body.contains("attachment"));
        QVERIFY(!request.body.contains("\x89PNG"));
        ErrorReporter::init(QString(), QStringLiteral("1.0.0"));
    }
};

RIDODOR_TEST_MAIN(TestRuntime)
#include "test_runtime.moc"
