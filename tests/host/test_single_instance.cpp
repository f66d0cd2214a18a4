/*
 * Checks that one running program holds a local socket, that a later start hands it its login link
 * and ends, and that nobody else gets to see the link. Some tests use SingleInstance inside the
 * test process; others start the real program and watch it through its socket, its /proc entry and
 * the requests it makes to a fake backend. Both sides work out the socket path from the same
 * inherited environment, so they meet at the same file. Tests that need a second user change
 * owners or user ids and are skipped unless run as root.
 */
#include "test_registry.h"
#include "fake_http_server.h"
#include "single_instance.h"
#include "test_env.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A socket file that nobody listens on any more, as a program that crashed leaves it.
bool leaveStaleSocket(const QString &path)
{
    // Binding creates the socket file and closing the descriptor leaves it behind. As listen() is
    // not called, a later connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Room is kept for the final zero byte: if sun_path has 108 bytes, a name of 107 fits and one
    // of 108 is turned down. The zeroed address supplies that byte.
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Serves as both the user id and the group id of the stranger.
constexpr uid_t kStrangerUid = 65534;

// Another user listening on the socket's name, as one who took it first: it passes on through a
// pipe whatever it is sent. Binds as root, then listens as "nobody", so its peer credentials are
// a stranger's.
class StrangerListener
{
public:
    ~StrangerListener()
    {
        // The check matters beyond tidiness: kill() with -1, the value before start() and after a
        // failed fork, would signal every process the caller may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_pipe >= 0)
            ::close(m_pipe);
    }

    // Returns true once the child is listening, so a test can connect straight away. The child
    // inherits the bound socket and never returns from this method.
    bool start(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        int ends[2];
        if (size_t(name.size()) >= sizeof(address.sun_path) || ::pipe(ends) != 0)
            return false;
        std::memcpy(address.sun_path, name.constData(), name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Bound before the fork, while still root, because the other user could not create a file
        // in a private folder. The mode set next lets other users connect.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            return false;
        ::chmod(name.constData(), 0777);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            // The group goes first: after setuid() the process no longer has the right to change
            // it. listen() comes last because the kernel notes the listener's identity at that
            // point. _exit() leaves without running the exit handlers copied from the test
            // process.
            if (::setgid(kStrangerUid) != 0 || ::setuid(kStrangerUid) != 0 || ::listen(fd, 8) != 0)
                ::_exit(3);
            ::write(ends[1], "L", 1);
            // Serves one peer at a time until that peer closes, copying each piece into the pipe.
            // The loop has no end of its own; the destructor kills the child.
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0)
                    continue;
                char buffer[512];
                ssize_t got = 0;
                while ((got = ::read(peer, buffer, sizeof(buffer))) > 0)
                    ::write(ends[1], buffer, size_t(got));
                ::close(peer);
            }
        }
        ::close(ends[1]);
        ::close(fd);
        m_pipe = ends[0];
        char ready = 0;
        // The parent has closed its own writing end, so a child that exits early makes this read
        // give 0 and start() fail instead of hanging. The "L" is consumed here, so received()
        // holds nothing but what peers sent.
        return m_pid > 0 && ::read(m_pipe, &ready, 1) == 1 && ready == 'L';
    }

    // What it was sent so far.
    QByteArray received()
    {
        ::fcntl(m_pipe, F_SETFL, O_NONBLOCK);
        char buffer[512];
        ssize_t got = 0;
        // With the pipe not blocking, an empty one gives -1 and ends the loop. Pieces add up in
        // m_received, so a later call returns the earlier bytes too.
        while ((got = ::read(m_pipe, buffer, sizeof(buffer))) > 0)
            m_received.append(buffer, got);
        return m_received;
    }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    QByteArray m_received;
};
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_backend;

    // XDG_RUNTIME_DIR is not overridden, which is what makes the program and the test agree on the
    // socket path. Data and settings go to a folder of their own, and logins go to the fake
    // backend, where loginsWith() can count them.
    QProcessEnvironment programEnvironment() const
    {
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

    // Entries in extra win over the defaults of the same name. The call does not wait for the
    // program; the caller does that. Destroying the returned QProcess kills a program still
    // running, so a test that fails halfway leaves none behind.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = programEnvironment();
        for (const QString &name : extra.keys())
            env.insert(name, extra.value(name));
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(RIDODOR_APP_BIN), arguments);
        return program;
    }

    // Tells that somebody accepts connections, not who it is. The probe sends nothing and closes
    // when it goes out of scope; a stale socket file gives false.
    static bool someoneListens()
    {
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::socketPath());
        return probe.waitForConnected(200);
    }

    int loginsWith(const QByteArray &token) const
    {
        int count = 0;
        // Counts requests, not occurrences: a body that has the token twice adds 1.
        for (const auto &request : m_backend.requestsTo(QStringLiteral("/api/login")))
            count += request.body.contains(token) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        // The login is refused, but the request is still recorded, and that is all the tests
        // count.
        m_backend.onJson("POST", "/api/login", 401, R"({"message":"Token inválido"})");
    }

    void init()
    {
        // Programs here are ended with kill(), which gives them no chance to remove their socket
        // file, so the next test could find an old one.
        QFile::remove(SingleInstance::socketPath());
        m_backend.clear();
    }

    void accepts_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        // An empty message is valid: it is what a start without a link sends.
        QTest::newRow("nothing: show the window") << QByteArray() << true;
        QTest::newRow("hand-over link") << QByteArray("ridodor://login?auth_token=abc") << true;
        QTest::newRow("scheme in capitals") << QByteArray("RIDODOR://login?auth_token=abc") << true;
        QTest::newRow("web address") << QByteArray("https://exemplo.com/?auth_token=abc") << false;
        QTest::newRow("file") << QByteArray("/etc/passwd") << false;
        // 27 bytes of a well-formed link and 5000 more make 5027, so just the length can be the
        // reason to refuse it.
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
        // The mask keeps the read and write bits of group and others; what is left must be
        // nothing.
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
    }

    // Without a private runtime folder the socket goes into a folder of the user's own in the
    // temporary folder, never under a name in the shared one that another user can take first.
    void fallbackFolder_data()
    {
        QTest::addColumn<QString>("existing"); // what is there already: "", "open", "link", "stranger's"
        QTest::addColumn<bool>("used");
        QTest::newRow("made private") << "" << true;
        QTest::newRow("private already") << "private" << true;
        QTest::newRow("open to others") << "open" << false;
        QTest::newRow("a link to a private folder") << "link" << false;
        QTest::newRow("another user's") << "stranger's" << false;
    }
    // The runtime folder is made unsuitable in each row, so the choice falls on the folder under
    // TMPDIR, and the row decides what is already there.
    void fallbackFolder()
    {
        QFETCH(QString, existing);
        QFETCH(bool, used);
        if (existing == QLatin1String("stranger's") && ::getuid() != 0)
            QSKIP("making another user's folder needs root");
        QTemporaryDir scratch;
        const QString open = scratch.filePath(QStringLiteral("open-runtime"));
        QVERIFY(QDir().mkpath(open));
        // Set explicitly, since the mode mkpath() gives depends on the umask. With 0755 other
        // users can enter the folder, so it does not count as private.
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(open));
        ScopedEnv tmp("TMPDIR", QFile::encodeName(scratch.path()));
        // For user id 1000 this is "ridodor-1000" inside the scratch folder.
        const QString folder = scratch.filePath(QStringLiteral("ridodor-%1").arg(::getuid()));
        const QByteArray name = QFile::encodeName(folder);
        const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
        if (existing == QLatin1String("private") || existing == QLatin1String("open") || existing == QLatin1String("stranger's"))
            QVERIFY(::mkdir(name.constData(), existing == QLatin1String("open") ? 0777 : 0700) == 0);
        // mkdir() applies the umask, and with 022 the 0777 asked for would become 0755; chmod()
        // makes it writable by everyone for certain.
        if (existing == QLatin1String("open"))
            QVERIFY(::chmod(name.constData(), 0777) == 0);
        if (existing == QLatin1String("stranger's"))
            QVERIFY(::chown(name.constData(), kStrangerUid, kStrangerUid) == 0);
        // The target is private and belongs to the user, so the link itself is the one thing wrong
        // with it.
        if (existing == QLatin1String("link")) {
            QVERIFY(::mkdir(QFile::encodeName(elsewhere).constData(), 0700) == 0);
            QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()) == 0);
        }

        const QString path = SingleInstance::socketPath();
        QVERIFY(!path.startsWith(open));
        QVERIFY(path != scratch.filePath(QStringLiteral("ridodor-%1.sock").arg(::getuid())));
        // An unsuitable folder is not repaired or replaced by another place: the path is empty,
        // and both listening and sending fail. In the "link" row the last check shows that nothing
        // was created through the link either.
        if (!used) {
            QCOMPARE(path, QString());
            SingleInstance instance;
            QCOMPARE(instance.listen(), SingleInstance::Listen::failed);
            QVERIFY(!SingleInstance::sendToRunning(QStringLiteral("ridodor://login?auth_token=segredo")));
            QVERIFY(QDir(elsewhere).isEmpty());
            return;
        }
        QCOMPARE(path, folder + QStringLiteral("/ridodor.sock"));
        struct stat info {};
        // lstat() does not follow links, so a link in place of the folder would fail the next
        // check.
        QVERIFY(::lstat(name.constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
        SingleInstance instance;
        QCOMPARE(instance.listen(), SingleInstance::Listen::listening);
        QCOMPARE(instance.listeningPath(), path);
    }

    // A stranger who listens where we would is told nothing: the link's token stays here, and this
    // start takes the socket over instead of ending.
    void strangerListeningIsToldNothing()
    {
        if (::getuid() != 0)
            QSKIP("a listener of another user needs root");
        StrangerListener stranger;
        QVERIFY(stranger.start(SingleInstance::socketPath()));
        // Sending must fail here even though the connection itself can be made, as the socket is
        // open to all.
        QVERIFY(!SingleInstance::sendToRunning(QStringLiteral("ridodor://login?auth_token=segredo-1")));
        SingleInstance instance;
        QCOMPARE(instance.listen(), SingleInstance::Listen::listening);
        // Read last, so it covers both the attempt to send and the taking over of the socket.
        QCOMPARE(stranger.received(), QByteArray());
    }

    void programIgnoresAStrangersSocket()
    {
        if (::getuid() != 0)
            QSKIP("a listener of another user needs root");
        StrangerListener stranger;
        QVERIFY(stranger.start(SingleInstance::socketPath()));
        auto program = startProgram({QStringLiteral("ridodor://login?auth_token=segredo-2")});
        // Ours answers "ok"; the stranger never does.
        QVERIFY(QTest::qWaitFor([&] { return program->state() == QProcess::NotRunning || SingleInstance::sendToRunning({}); },
                                60000));
        // The wait ends in two ways, by the program ending or by its answer; this tells that it
        // was the answer.
        QCOMPARE(program->state(), QProcess::Running);
        QCOMPARE(stranger.received(), QByteArray());
        program->kill();
        program->waitForFinished();
    }

    // The running program takes the second start's link; the second start ends with 0 at once.
    void secondStartHandsOverItsLink()
    {
        SingleInstance running;
        // The listener lives in this process and needs its event loop. That is why the waits below
        // use qWaitFor(), which keeps events going; a blocking waitForFinished() would leave the
        // second program without its answer.
        QCOMPARE(running.listen(), SingleInstance::Listen::listening);
        QSignalSpy activated(&running, &SingleInstance::activated);

        auto second = startProgram({QStringLiteral("ridodor://login?auth_token=tok%7C%7Cnovo")});
        QVERIFY(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(activated.size(), 1);
        // The link arrives exactly as it was typed: "%7C%7C" is not decoded to "||" on the way.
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
        // A complete line is answered with "ok" even if its content is refused, so the answer
        // means received, not acted upon.
        QTest::newRow("web address") << QByteArray("https://exemplo.com/?auth_token=abc\n") << true;
        // 100 bytes over the limit and no newline: the line can never be completed, so the
        // connection has to be dropped instead.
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
        // A bare socket is used so that the test can send what it likes, with or without the
        // newline.
        peer.connectToServer(SingleInstance::socketPath());
        QVERIFY(peer.waitForConnected(2000));
        peer.write(sent);
        // Either end will do: a line to read, or the connection closed by the other side. The
        // comparison after it tells which was due.
        QVERIFY(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState || peer.canReadLine(); }, 5000));
        QCOMPARE(peer.readLine().trimmed() == "ok", answered);
        // Gives a late signal time to arrive; a count of 0 taken at once would prove little.
        QTest::qWait(50);
        QCOMPARE(activated.size(), 0);
    }

    // A start by a link: the token is not left for other users in the process's command line, and
    // a crash writes no core file unless a developer asks for one.
    void programKeepsItsTokenOutOfSight_data()
    {
        QTest::addColumn<bool>("coreFilesAsked");
        QTest::newRow("product") << false;
        QTest::newRow("developer asks for core files") << true;
    }
    void programKeepsItsTokenOutOfSight()
    {
        QFETCH(bool, coreFilesAsked);
        QProcessEnvironment extra;
        // The address sanitizer turns core files off on its own unless told not to.
        extra.insert(QStringLiteral("ASAN_OPTIONS"),
                     qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":disable_coredump=0"));
        if (coreFilesAsked)
            extra.insert(QStringLiteral("RIDODOR_ALLOW_CORE_DUMPS"), QStringLiteral("1"));
        // Started with core files allowed as far as the hard limit goes, so a product that leaves
        // them on shows.
        rlimit own{};
        QVERIFY(::getrlimit(RLIMIT_CORE, &own) == 0);
        const rlimit before = own;
        // The soft limit may be raised as far as the hard one without special rights. A child
        // inherits the limits in force when it is started, so the start has to fall between this
        // change and the restoring call.
        own.rlim_cur = own.rlim_max;
        QVERIFY(::setrlimit(RLIMIT_CORE, &own) == 0);
        auto program = startProgram({QStringLiteral("ridodor://login?auth_token=segredo-inicial-4d2")}, extra);
        ::setrlimit(RLIMIT_CORE, &before);
        // With a hard limit of 0 the program would show "0 0" whatever it did, so neither row
        // could tell anything.
        if (own.rlim_max == 0)
            QSKIP("core files are off for this whole session");
        QVERIFY(QTest::qWaitFor([&] { return program->state() == QProcess::NotRunning || someoneListens(); }, 60000));
        QCOMPARE(program->state(), QProcess::Running);
        const QString proc = QStringLiteral("/proc/%1/").arg(program->processId());

        QFile cmdline(proc + QStringLiteral("cmdline"));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        // The arguments are separated by zero bytes, but the array holds them all and contains()
        // searches past the zeros.
        const QByteArray shown = cmdline.readAll();
        QVERIFY2(!shown.contains("segredo-inicial"), shown.constData());

        QFile limits(proc + QStringLiteral("limits"));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QByteArray coreLine;
        for (const QByteArray &line : limits.readAll().split('\n')) {
            if (line.startsWith("Max core file size"))
                coreLine = line.simplified();
        }
        const auto number = [](rlim_t value) {
            // The kernel writes the word, not a number, for a limit that is not set.
            return value == RLIM_INFINITY ? QByteArray("unlimited") : QByteArray::number(qulonglong(value));
        };
        // The soft limit comes first, then the hard one. The product must lower both to 0, since a
        // soft limit alone could be raised again; with core files asked for, both stay as
        // inherited. The space added after the numbers stops "1024" from matching "10240".
        const QByteArray expected = coreFilesAsked ? number(own.rlim_cur) + ' ' + number(own.rlim_max) : QByteArray("0 0");
        QVERIFY2(coreLine.startsWith("Max core file size " + expected + ' '), coreLine.constData());
        program->kill();
        program->waitForFinished();
    }

    // Two real programs: the first survives a socket left by a crash, takes the second's link and
    // signs in with its token once.
    void firstProgramTakesTheLinkOnce()
    {
        QVERIFY(leaveStaleSocket(SingleInstance::socketPath()));
        // Confirms that the file left behind is dead; otherwise the wait for the first program
        // would be over before it listened.
        QVERIFY(!someoneListens());
        auto first = startProgram({});
        QVERIFY(QTest::qWaitFor([] { return someoneListens(); }, 60000));
        QCOMPARE(first->state(), QProcess::Running);

        auto second = startProgram({QStringLiteral("ridodor://login?auth_token=entrega-7f3a")});
        QVERIFY(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(QTest::qWaitFor([&] { return loginsWith("entrega-7f3a") > 0; }, 60000));
        // The wait above ends at the first login. This pause leaves time for a second one, so the
        // count of 1 below means something.
        QTest::qWait(500);
        QCOMPARE(loginsWith("entrega-7f3a"), 1);
        QCOMPARE(first->state(), QProcess::Running);
        first->kill();
        first->waitForFinished();
    }
};

RIDODOR_TEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
