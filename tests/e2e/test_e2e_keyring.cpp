#include "test_registry.h"
#include "devserver_process.h"
#include "test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The real program started on a desktop whose keyring is in a given state (a real
// gnome-keyring-daemon on a private session bus, where nobody can answer a prompt, so every
// prompt ends as a "Cancel" would). Whatever the keyring does, the sign-in page shows within 5 s,
// the keyring's prompt is raised at most once, and a secret goes to the private file only with a
// notice saying so.
namespace {
struct Keyring {
    QString dir;
    QString address;

    bool start(const QString &state)
    {
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(RIDODOR_PRIVATE_KEYRING), QStringLiteral("start"), dir, state});
        if (!script.waitForFinished(30000) || script.exitCode() != 0) {
            qWarning().noquote() << script.readAllStandardError();
            return false;
        }
        const QList<QByteArray> lines = script.readAllStandardOutput().trimmed().split('\n');
        address = QString::fromUtf8(lines.last());
        return !address.isEmpty();
    }
    void stop()
    {
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(RIDODOR_PRIVATE_KEYRING), QStringLiteral("stop"), dir});
    }
    ~Keyring() { stop(); }
};

struct StartRun {
    qint64 msToSignIn = -1; // -1: never reached
    int prompts = 0;        // prompts raised on the bus while the program ran
    QString log;
};

QJsonObject storedMap(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

class TestE2eKeyring : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;

    // Starts the program on the bus, waits for the sign-in page, then lets it run on (every
    // retry of the start is 3 s at scale 1, so a loop would show up as more prompts) and ends it.
    StartRun runProgram(const Keyring &keyring, const QString &home)
    {
        StartRun run;
        QProcess monitor;
        monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), keyring.address,
                                                       QStringLiteral("interface='org.freedesktop.Secret.Prompt',member='Prompt'")});
        monitor.waitForStarted();
        QTest::qWait(300);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address);
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), m_server.url(QStringLiteral("/api/")).toString());
        env.insert(QStringLiteral("RIDODOR_REALTIME_URL"), QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_server.port()));
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ridodor.*.info=true"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        app.start(QStringLiteral(RIDODOR_APP_BIN));
        app.waitForStarted();
        while (clock.elapsed() < 15000 && app.state() == QProcess::Running) {
            app.waitForReadyRead(50);
            run.log += QString::fromUtf8(app.readAll());
            if (run.msToSignIn < 0 && run.log.contains(QStringLiteral("abertura concluída: login")))
                run.msToSignIn = clock.elapsed();
            if (run.msToSignIn >= 0 && clock.elapsed() > run.msToSignIn + 4000)
                break;
        }
        app.kill();
        app.waitForFinished();
        run.log += QString::fromUtf8(app.readAll());
        monitor.kill();
        monitor.waitForFinished();
        run.prompts = QString::fromUtf8(monitor.readAllStandardOutput()).count(QStringLiteral("member=Prompt"));
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void firstStart_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("inKeyring"); // the texts went to the keyring, not the file
        QTest::addColumn<int>("prompts");    // prompts raised by the first start
        QTest::addColumn<QString>("notice");  // part of the notice text, empty for none

        QTest::newRow("unlocked keyring") << "unlocked" << true << 0 << "";
        // A new desktop: the keyring offers to make one; "Cancel" keeps the texts in the file.
        QTest::newRow("no keyring yet, creation cancelled") << "fresh" << false << 1 << "ainda não foi criado";
        QTest::newRow("locked keyring, unlock cancelled") << "locked" << false << 1 << "bloqueado";
        // Started by the bus on demand, never answering: the start does not wait for the bus's 25 s.
        QTest::newRow("service never answers") << "silent" << false << 0 << "não respondeu";
    }

    void firstStart()
    {
        QFETCH(QString, state);
        QFETCH(bool, inKeyring);
        QFETCH(int, prompts);
        QFETCH(QString, notice);

        const QString home = m_env.dataDir() + QStringLiteral("/home-") + state;
        Keyring keyring{m_env.dataDir() + QStringLiteral("/keyring-") + state, {}};
        QVERIFY(keyring.start(state));

        const StartRun first = runProgram(keyring, home);
        QVERIFY2(first.msToSignIn >= 0, qPrintable(first.log));
        QVERIFY2(first.msToSignIn < 5000, qPrintable(QStringLiteral("sign-in page after %1 ms").arg(first.msToSignIn)));
        QCOMPARE(first.prompts, prompts);

        const QString storage = home + QStringLiteral("/data/br.com.ridodor.desktop/storage.json");
        const QJsonObject map = storedMap(storage);
        // The settings from the server were kept somewhere: in the file only when the keyring could not.
        QCOMPARE(map.contains(QStringLiteral("setting")), !inKeyring);
        if (notice.isEmpty()) {
            QVERIFY2(!first.log.contains(QStringLiteral("Seus dados ficam guardados neste computador")), qPrintable(first.log));
        } else {
            QVERIFY2(first.log.contains(notice), qPrintable(first.log));
            QCOMPARE(first.log.count(QStringLiteral("Seus dados ficam guardados neste computador")), 1);
        }

        // The next start keeps the person's answer: no new prompt, and the same store.
        const StartRun second = runProgram(keyring, home);
        QVERIFY2(second.msToSignIn >= 0 && second.msToSignIn < 5000, qPrintable(second.log));
        QCOMPARE(second.prompts, 0);
        QCOMPARE(storedMap(storage).contains(QStringLiteral("setting")), !inKeyring);
    }
};

RIDODOR_TEST_MAIN(TestE2eKeyring)
#include "test_e2e_keyring.moc"
