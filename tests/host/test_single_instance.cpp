/*
 * Checks that a second start of the program hands its link to the running one over a local socket
 * and ends, and that other messages are ignored. In most tests a SingleInstance inside the test
 * process plays the running program, and a spy on its signal shows what arrived. The last test
 * uses two real processes and counts the logins that reach a fake backend. They all share one
 * socket path, so the file is removed before each row.
 */
#include "test_registry.h"
#include "fake_http_server.h"
#include "single_instance.h"
#include "test_env.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A socket file that nobody listens on any more, as a program that crashed leaves it.
bool leaveStaleSocket(const QString &path)
{
    // bind() creates the socket file and closing the descriptor does not remove it. What stays is
    // a path that exists but refuses connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // With >= one byte of sun_path stays free for the closing zero, which the zeroed structure
    // already supplies.
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_backend;

    QProcessEnvironment programEnvironment() const
    {
        // The program gets data and config folders of its own, but XDG_RUNTIME_DIR is passed on
        // unchanged: both sides must work out the same socket path to meet.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString data = m_env.dataDir() + QStringLiteral("/program");
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), m_backend.url(QStringLiteral("/api/")));
        env.insert(QStringLiteral("RIDODOR_REALTIME_URL"), QStringLiteral("ws://127.0.0.1:9/realtime/v1"));
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        return env;
    }

    // The caller owns the process, and destroying a QProcess kills it if it still runs, so a test
    // that fails early leaves no program behind. Its error output goes straight to the test's own.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments)
    {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(programEnvironment());
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(RIDODOR_APP_BIN), arguments);
        return program;
    }

    // Tries a real connection, because the existence of the file proves nothing: a stale socket
    // has one too. The probe disconnects when it goes out of scope.
    static bool someoneListens()
    {
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::socketPath());
        return probe.waitForConnected(200);
    }

    // Searches the whole request body for the token, so a test should use one that cannot turn up
    // by chance. Refused logins count as well.
    int loginsWith(const QByteArray &token) const
    {
        int count = 0;
        for (const auto &request : m_backend.requestsTo(QStringLiteral("/api/login")))
            count += request.body.contains(token) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.onJson("POST", "/api/login", 401, R"({"message":"Token inválido"})");
    }

    void init()
    {
        QFile::remove(SingleInstance::socketPath());
        m_backend.clear();
    }

    void accepts_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        // An empty message is valid and only asks for the window. Anything else needs the
        // program's own scheme, compared without regard to case.
        QTest::newRow("nothing: show the window") << QByteArray() << true;
        QTest::newRow("hand-over link") << QByteArray("ridodor://login?auth_token=abc") << true;
        QTest::newRow("scheme in capitals") << QByteArray("RIDODOR://login?auth_token=abc") << true;
        QTest::newRow("web address") << QByteArray("https://exemplo.com/?auth_token=abc") << false;
        QTest::newRow("file") << QByteArray("/etc/passwd") << false;
        // The scheme is right, so the length of 5027 bytes alone is what gets it refused.
        QTest::newRow("too long") << QByteArray("ridodor://login?auth_token=") + QByteArray(5000, 'a') << false;
    }
    void accepts()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, accepted);
        QCOMPARE(SingleInstance::accepts(message), accepted);
    }

    void socketIsPrivateToTheUser()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QCOMPARE(SingleInstance::socketPath(), runtime + QStringLiteral("/ridodor.sock"));
        SingleInstance instance;
        QCOMPARE(instance.listen(), SingleInstance::Listen::listening);
        QFileInfo info(SingleInstance::socketPath());
        QVERIFY(info.exists());
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());

        // A runtime folder that others can enter is not used.
        const QString open = m_env.dataDir() + QStringLiteral("/open-runtime");
        QVERIFY(QDir().mkpath(open));
        // 0x7755 gives the owner full access and lets group and others read and enter.
        QVERIFY(QFile::setPermissions(open, QFileDevice::Permissions(0x7755)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
        // The path is taken while the variable is changed and compared after it is put back, so a
        // failing comparison does not leave the wrong folder to later tests. The user id in the
        // name keeps users apart in the shared temporary folder.
        const QString fallback = SingleInstance::socketPath();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QCOMPARE(fallback, QDir::tempPath() + QStringLiteral("/ridodor-%1.sock").arg(::getuid()));
    }

    // The running program takes the second start's link; the second start ends with 0 at once.
    void secondStartHandsOverItsLink()
    {
        SingleInstance running;
        QCOMPARE(running.listen(), SingleInstance::Listen::listening);
        QSignalSpy activated(&running, &SingleInstance::activated);

        auto second = startProgram({QStringLiteral("ridodor://login?auth_token=tok%7C%7Cnovo")});
        // The wait has to keep this thread's event loop going, because `running` lives here and
        // must answer the second start; a blocking waitForFinished() would hold both up.
        QVERIFY(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(activated.size(), 1);
        // The escapes must arrive as sent: %7C%7C is not to be decoded on the way.
        QCOMPARE(activated.first().first().toString(), QStringLiteral("ridodor://login?auth_token=tok%7C%7Cnovo"));

        // Started again without a link: the window is asked for, with no address.
        auto third = startProgram({});
        QVERIFY(QTest::qWaitFor([&] { return third->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().toString(), QString());
    }

    void messagesThatAreNotLinksAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("answered");
        // A complete line is answered with "ok" even though its content is ignored, so the answer
        // does not mean that the link was accepted.
        QTest::newRow("web address") << QByteArray("https://exemplo.com/?auth_token=abc\n") << true;
        // No line end and 100 bytes over the limit: the connection is closed without an answer.
        // readLine() then gives nothing, which compares as not answered.
        QTest::newRow("endless line") << QByteArray(SingleInstance::maxMessage + 100, 'r') << false;
    }
    void messagesThatAreNotLinksAreIgnored()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, answered);
        SingleInstance running;
        QCOMPARE(running.listen(), SingleInstance::Listen::listening);
        QSignalSpy activated(&running, &SingleInstance::activated);
        QLocalSocket peer;
        peer.connectToServer(SingleInstance::socketPath());
        QVERIFY(peer.waitForConnected(2000));
        peer.write(sent);
        QVERIFY(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState || peer.canReadLine(); }, 5000));
        QCOMPARE(peer.readLine().trimmed() == "ok", answered);
        // Leaves time for a late signal, which would otherwise come after the count was checked.
        QTest::qWait(50);
        QCOMPARE(activated.size(), 0);
    }

    // Two real programs: the first survives a socket left by a crash, takes the second's link and
    // signs in with its token once.
    void firstProgramTakesTheLinkOnce()
    {
        QVERIFY(leaveStaleSocket(SingleInstance::socketPath()));
        // Makes sure that nobody answers yet, so that the listener found below can only be
        // `first`, which must have replaced the dead socket.
        QVERIFY(!someoneListens());
        auto first = startProgram({});
        QVERIFY(QTest::qWaitFor([] { return someoneListens(); }, 60000));
        QCOMPARE(first->state(), QProcess::Running);

        auto second = startProgram({QStringLiteral("ridodor://login?auth_token=entrega-7f3a")});
        QVERIFY(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(QTest::qWaitFor([&] { return loginsWith("entrega-7f3a") > 0; }, 60000));
        // A repeated login would come after the first one, so the count is taken only after a
        // further half second.
        QTest::qWait(500);
        QCOMPARE(loginsWith("entrega-7f3a"), 1);
        // Handing over the link and having its token refused must not end the first program.
        QCOMPARE(first->state(), QProcess::Running);
        first->kill();
        first->waitForFinished();
    }
};

RIDODOR_TEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
