/*
 * Starts the program against a local development server and checks where the start ends and what
 * it leaves behind. The first test drives SplashController inside the test process and reads the
 * shared user state afterwards. The other two launch the built program as a child process with its
 * own data and config folders, then judge it from outside, by the storage file, the autostart
 * entry or the log. All of them use the one server that initTestCase starts, so it has to be up
 * before an address, port or owner token is asked for.
 */
#include "test_registry.h"
#include "controllers/splash_controller.h"
#include "devserver_process.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "run_task.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class TestE2eStart : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_PATCH_MANIFEST_URL", "");
    }

    void restartLandsOnHomeWithoutTyping()
    {
        // What a previous run left: the owner's stored record with the token of a real sign-in.
        const QString token = m_server.ownerToken();
        QVERIFY(!token.isEmpty());
        // The stored value is JSON text, not a nested object. It carries no providers, so the
        // providers checked after the start cannot have come from this record.
        const std::string stored = Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                                        {"api_token", token.toStdString()}, {"role", "user"}}
                                       .dump();
        TestTasks::run(LocalStorage::instance().write(QStringLiteral("user"), QString::fromStdString(stored)));

        SplashController controller;
        // The spy has to be connected before initAppData() runs, or it would miss the signal.
        // Exactly one is expected: a second one would mean a second change of screen.
        QSignalSpy next(&controller, &SplashController::nextScreenReady);
        TestTasks::run(controller.initAppData());
        QCOMPARE(next.count(), 1);
        QCOMPARE(next.first().first().value<SplashController::Target>(), SplashController::Target::home);
        const auto &user = currentUser().value();
        QVERIFY(user && user->authenticated);
        // The server's record replaced the stored one, connections included.
        QVERIFY(!user->providers.isEmpty());
        QVERIFY(settings().value().supportUrl || !settings().value().updateAvailable);
    }

    void handOverLinkOnTheCommandLineSignsIn()
    {
        const QString data = m_env.dataDir() + QStringLiteral("/app");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No bus answers at this path, so the child cannot reach a keyring over D-Bus. The test
        // counts on that, because it looks for the token in storage.json.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), m_server.url(QStringLiteral("/api/")).toString());
        env.insert(QStringLiteral("RIDODOR_REALTIME_URL"), QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_server.port()));
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(RIDODOR_APP_BIN), {QStringLiteral("ridodor://login?auth_token=demo-handover-5c1e2a")});
        QVERIFY(app.waitForStarted());

        const QString storage = data + QStringLiteral("/br.com.ridodor.desktop/storage.json");
        QString token;
        // At most 300 rounds of 100 ms, about 30 s. A file that is missing, or caught half written
        // and so not valid JSON, leaves the token empty and the next round reads it again.
        for (int i = 0; i < 300 && token.isEmpty(); ++i) {
            QTest::qWait(100);
            QFile file(storage);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject map = QJsonDocument::fromJson(file.readAll()).object();
            // Two parses are needed: the outer object maps keys to strings, and the string under
            // user is itself JSON.
            const QJsonObject user = QJsonDocument::fromJson(map.value(QStringLiteral("user")).toString().toUtf8()).object();
            token = user.value(QStringLiteral("api_token")).toString();
        }
        // Ended before the checks, since a failed QVERIFY2 returns from the test at once. The
        // token found so far is already in a local variable.
        app.kill();
        app.waitForFinished();
        QVERIFY2(!token.isEmpty(), "the program never stored a signed-in user");
        QCOMPARE(token, m_server.ownerToken());
        // The autostart entry was written on the way.
        QVERIFY(QFile::exists(data + QStringLiteral("/config/autostart/ridodor.desktop")));
    }

    // Opening at login is on by default, and off for good once the person switched it off: a
    // start leaves a hidden entry hidden and a removed one removed.
    void startKeepsTheLoginChoice_data()
    {
        QTest::addColumn<QByteArray>("entry"); // empty: no entry
        QTest::addColumn<bool>("registeredBefore");
        QTest::addColumn<bool>("entryAfter");
        QTest::newRow("first start registers") << QByteArray() << false << true;
        QTest::newRow("hidden stays hidden") << QByteArray("[Desktop Entry]\nType=Application\nExec=ridodor\nHidden=true\n") << true << true;
        // Same missing entry as in the first row; the registered mark alone tells a removed entry
        // from one never made. With the mark the start must not write it, without the mark it
        // must.
        QTest::newRow("removed stays removed") << QByteArray() << true << false;
    }
    void startKeepsTheLoginChoice()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, registeredBefore);
        QFETCH(bool, entryAfter);
        // A folder for each row, such as login-hidden-stays-hidden, so a mark or entry from one
        // row cannot decide the next.
        const QString home = m_env.dataDir() + QStringLiteral("/login-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const QString autostart = home + QStringLiteral("/config/autostart/ridodor.desktop");
        QDir().mkpath(home + QStringLiteral("/config/autostart"));
        if (!entry.isEmpty()) {
            QFile file(autostart);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(entry);
        }
        if (registeredBefore) {
            QDir().mkpath(home + QStringLiteral("/config/br.com.ridodor.desktop"));
            QFile mark(home + QStringLiteral("/config/br.com.ridodor.desktop/autostart-registered"));
            QVERIFY(mark.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), m_server.url(QStringLiteral("/api/")).toString());
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ridodor.app.info=true"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(RIDODOR_APP_BIN));
        QVERIFY(app.waitForStarted());
        QString log;
        // A round waits up to 100 ms and ends early when output arrives. The log is collected
        // because the text may come split over two reads.
        for (int i = 0; i < 300 && !log.contains(QStringLiteral("abertura concluída")); ++i) {
            app.waitForReadyRead(100);
            log += QString::fromUtf8(app.readAll());
        }
        app.kill();
        app.waitForFinished();
        QVERIFY2(log.contains(QStringLiteral("abertura concluída")), qPrintable(log));
        QCOMPARE(QFile::exists(autostart), entryAfter);
        if (!entry.isEmpty()) {
            QFile file(autostart);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compared byte for byte: a rewritten entry that lost its Hidden=true line would still
            // exist and pass the check above.
            QCOMPARE(file.readAll(), entry);
        }
    }
};

RIDODOR_TEST_MAIN(TestE2eStart)
#include "test_e2e_start.moc"
