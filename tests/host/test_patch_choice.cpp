/*
 * Checks which signed patch library a start of the program picks and what it records about that
 * start. State passes between steps through files in one folder: "current" names the patch,
 * patch-N.bin and its .sig are the library and its signature, "attempts" counts starts and
 * "set-aside" names a patch given up. init() empties that folder before each test, the test writes
 * the files it needs, then it either asks PatchChoice directly or runs a real program on the same
 * folder. The signatures come from a fixed key pair, which initTestCase() compares with the key
 * built into the tests.
 */
#include "test_registry.h"
#include "core/build_settings.h"
#include "patch_choice.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A key pair derived from a fixed seed, so each run signs with the same key and the public half
// can be compared with a constant set at build time.
struct PatchTestKeys {
    QByteArray publicKey, secretKey;
    PatchTestKeys()
    {
        // The seed of the key compiled into the tests' launcher.
        QByteArray seed(crypto_sign_SEEDBYTES, 0);
        // Byte i holds i + 1, so the seed runs 1, 2, 3 and so on to its last byte.
        for (int i = 0; i < seed.size(); ++i)
            seed[i] = char(i + 1);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        // libsodium writes a fixed number of bytes through these raw pointers, so both arrays must
        // have their full size before the call.
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                                 reinterpret_cast<unsigned char *>(secretKey.data()),
                                 reinterpret_cast<const unsigned char *>(seed.constData()));
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        // A detached signature has a fixed length, crypto_sign_BYTES, so the buffer is sized
        // beforehand and no length is asked back.
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

// Gives true only if the open, the complete write and the change of mode all succeeded. The mode
// is set last, on the closed file, so it is exact whatever the umask took away at creation; by
// default the owner alone may read and write.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && (file.close(), QFile::setPermissions(path, mode));
}

// A file that is missing, cannot be opened or is empty gives an empty array in each case, so a
// test that expects "" accepts them all. Trimming lets a record compare equal with or without a
// final newline.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}
} // namespace

class TestPatchChoice : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    PatchTestKeys m_keys;
    // Set once in initTestCase(); file() and init() build on it, so neither may be used earlier.
    QString m_folder;

    QString keyHex() const { return QString::fromLatin1(m_keys.publicKey.toHex()); }
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    QProcessEnvironment programEnvironment() const
    {
        // Begins with the test process's own environment, so the started program keeps whatever is
        // not overridden here. The addresses are on the loopback interface, and the session bus
        // path leads nowhere, which keeps the run from depending on a desktop or a network. An
        // empty QString sets the variable to an empty value; it does not remove it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9/api/"));
        env.insert(QStringLiteral("RIDODOR_REALTIME_URL"), QStringLiteral("ws://127.0.0.1:9/realtime/v1"));
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        return env;
    }

    // Starts a program and waits until its window has been painted once (the attempt is then
    // forgotten); gives what it said and the libraries it mapped.
    struct Run {
        // Standard error alone; standard output is a separate channel and is not collected.
        QByteArray said;
        QByteArray maps;
        // Stays false if the program did not start or the wait in runUntilUp() ran out, so callers
        // check it before the rest.
        bool painted = false;
    };
    // The program is ended by force once it is up, so a test sees a running program's mappings and
    // not an orderly exit.
    Run runUntilUp(const QString &program)
    {
        Run run;
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.start(program, {});
        if (!process.waitForStarted())
            return run;
        // A missing "attempts" would also be seen before the program had written one, so the
        // process must be running with ridodor-host among its mapped files as well. The wait ends
        // at the first moment all three hold, or after 90 seconds.
        run.painted = QTest::qWaitFor([&] { return !QFile::exists(file(QStringLiteral("attempts"))) && process.state() == QProcess::Running
                                                   && readFile(QStringLiteral("/proc/%1/maps").arg(process.processId())).contains("ridodor-host"); },
                                      90000);
        // A moment for the first paint: the host clears the attempt there.
        QTest::qWait(1500);
        // Has to be read before the kill: the /proc entry's mappings go away with the process.
        run.maps = readFile(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        process.kill();
        process.waitForFinished();
        // Read after the process has finished, so the output is complete.
        run.said = process.readAllStandardError();
        return run;
    }

private slots:
    void initTestCase()
    {
        // sodium_init() gives 0 the first time and 1 if the library was ready already; just a
        // negative result is a failure.
        QVERIFY(sodium_init() >= 0);
        // If the derived key and the built-in one differed, the program tests would fail as if the
        // signatures were wrong; this names the cause first.
        QCOMPARE(keyHex(), QStringLiteral(RIDODOR_TEST_UPDATE_KEY));
        m_folder = PatchChoice::folderForThisBuild();
        // init() deletes this folder with all it holds, so it must lie inside the test's own data
        // folder. Qt Test runs no test function after a failure here.
        QVERIFY(m_folder.startsWith(m_env.dataDir()));
        QVERIFY(m_folder.endsWith(QStringLiteral("/patches/") + BuildSettings::version()));
    }

    void init()
    {
        QDir(m_folder).removeRecursively();
        // Only the version's folder is made anew. Its parent survives from row to row and may
        // still have mode 0777 from "open patches folder", which is why both modes are set below.
        QVERIFY(QDir().mkpath(m_folder));
        // As the download leaves them.
        QVERIFY(::chmod(QFile::encodeName(QFileInfo(m_folder).path()).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0700) == 0);
    }

    // Each row gives the folder as a start finds it, then whether patch 2 is chosen and what the
    // two records hold afterwards. The refusal rows change one thing from "newest and signed", so
    // that one thing must be the reason.
    void choose_data()
    {
        // 0 writes no "current" file at all; the patch and its signature are there even so.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("signature"); // good, bad, none
        QTest::addColumn<QString>("file");      // plain, shared (writable by others), link; or the folder:
                                                // open folder, open patches folder, stranger's folder
        QTest::addColumn<QByteArray>("setAside");
        // The patch number, then how many starts were counted for it: "2 1" is one start of patch
        // 2.
        QTest::addColumn<QByteArray>("attempts");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QByteArray>("attemptsAfter");
        QTest::addColumn<QByteArray>("setAsideAfter");
        QTest::newRow("nothing recorded") << 0 << "good" << "plain" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("newest and signed") << 2 << "good" << "plain" << QByteArray() << QByteArray() << true << QByteArray("2 1") << QByteArray();
        QTest::newRow("signature does not check") << 2 << "bad" << "plain" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("no signature") << 2 << "none" << "plain" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("writable by others") << 2 << "good" << "shared" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("a link") << 2 << "good" << "link" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("folder writable by others") << 2 << "good" << "open folder" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("patches folder writable by others") << 2 << "good" << "open patches folder" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("folder of another user") << 2 << "good" << "stranger's folder" << QByteArray() << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("set aside before") << 2 << "good" << "plain" << QByteArray("2") << QByteArray() << false << QByteArray() << QByteArray("2");
        QTest::newRow("an older one set aside") << 2 << "good" << "plain" << QByteArray("1") << QByteArray() << true << QByteArray("2 1") << QByteArray("1");
        // The count goes up before the patch is tried: "2 1" becomes "2 2" and the patch gets its
        // second chance.
        QTest::newRow("one start failed") << 2 << "good" << "plain" << QByteArray() << QByteArray("2 1") << true << QByteArray("2 2") << QByteArray();
        // With "2 2" already recorded there is no third try: the patch moves to "set-aside" and
        // its count is cleared.
        QTest::newRow("two starts failed") << 2 << "good" << "plain" << QByteArray() << QByteArray("2 2") << false << QByteArray() << QByteArray("2");
        // A count belongs to one patch number, so "1 2" does not weigh on patch 2, which starts
        // afresh at "2 1".
        QTest::newRow("failures of an older one") << 2 << "good" << "plain" << QByteArray() << QByteArray("1 2") << true << QByteArray("2 1") << QByteArray();
    }
    void choose()
    {
        QFETCH(int, current);
        QFETCH(QString, signature);
        QFETCH(QString, file);
        QFETCH(QByteArray, setAside);
        QFETCH(QByteArray, attempts);
        QFETCH(bool, chosen);
        QFETCH(QByteArray, attemptsAfter);
        QFETCH(QByteArray, setAsideAfter);

        if (file == QLatin1String("stranger's folder") && ::getuid() != 0)
            QSKIP("another user's folder needs root");
        // Not a loadable library, which does not matter here: the choice rests on the signature
        // and the files, and nothing is loaded.
        const QByteArray patch = "código novo da biblioteca";
        const QString name = this->file(QStringLiteral("patch-2.bin"));
        if (file == QLatin1String("open folder"))
            QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0777) == 0);
        if (file == QLatin1String("open patches folder"))
            QVERIFY(::chmod(QFile::encodeName(QFileInfo(m_folder).path()).constData(), 0777) == 0);
        if (file == QLatin1String("stranger's folder"))
            QVERIFY(::chown(QFile::encodeName(m_folder).constData(), 65534, 65534) == 0);
        // The link's target has the signed bytes and private permissions, so being a link is the
        // one thing that can rule it out.
        if (file == QLatin1String("link")) {
            QVERIFY(writeFile(this->file(QStringLiteral("elsewhere.bin")), patch));
            QVERIFY(QFile::link(this->file(QStringLiteral("elsewhere.bin")), name));
        } else {
            // Qt's permission flags take one hex digit each for owner, user, group and others,
            // with 4 for read and 2 for write. 0x6666 therefore lets everyone write, and 0x6600 is
            // mode 0600.
            QVERIFY(writeFile(name, patch, file == QLatin1String("shared") ? QFileDevice::Permissions(0x6666) : QFileDevice::Permissions(0x6600)));
        }
        if (signature == QLatin1String("good"))
            QVERIFY(writeFile(name + QStringLiteral(".sig"), m_keys.sign(patch)));
        else if (signature == QLatin1String("bad"))
            QVERIFY(writeFile(name + QStringLiteral(".sig"), m_keys.sign("outra coisa")));
        // A proper signature by the right key, made over other text: it fails on the content, not
        // on its length or its signer. For "none" neither branch writes a file.
        if (current > 0)
            QVERIFY(writeFile(this->file(QStringLiteral("current")), QByteArray::number(current)));
        if (!setAside.isEmpty())
            QVERIFY(writeFile(this->file(QStringLiteral("set-aside")), setAside));
        if (!attempts.isEmpty())
            QVERIFY(writeFile(this->file(QStringLiteral("attempts")), attempts));

        PatchChoice choice(m_folder, keyHex());
        const PatchChoice::OpenPatch open = choice.choose();
        QCOMPARE(bool(open), chosen);
        // A refusal must also leave the path empty, not just turn the result false.
        QCOMPARE(open.path(), chosen ? name : QString());
        QCOMPARE(readFile(this->file(QStringLiteral("attempts"))), attemptsAfter);
        QCOMPARE(readFile(this->file(QStringLiteral("set-aside"))), setAsideAfter);
        // The same patch under the build's own key (none in this build) is never chosen.
        if (BuildSettings::updatePublicKey().isEmpty())
            QVERIFY(!PatchChoice(m_folder, BuildSettings::updatePublicKey()).choose());
    }

    // What is loaded is the file whose signature checked, even when another takes its name after
    // the check: the loader is given the open file, not its name.
    void theCheckedFileIsTheOneLoaded()
    {
        const QByteArray signedBytes = "biblioteca assinada";
        const QString name = file(QStringLiteral("patch-6.bin"));
        QVERIFY(writeFile(name, signedBytes));
        QVERIFY(writeFile(name + QStringLiteral(".sig"), m_keys.sign(signedBytes)));
        QVERIFY(writeFile(file(QStringLiteral("current")), "6"));
        PatchChoice choice(m_folder, keyHex());
        PatchChoice::OpenPatch open = choice.choose();
        QVERIFY(open);

        QVERIFY(writeFile(file(QStringLiteral("other.bin")), "outra biblioteca"));
        // rename() swaps the directory entry in one step. The file already open keeps its old
        // content, though the name now leads to the other one.
        QVERIFY(::rename(QFile::encodeName(file(QStringLiteral("other.bin"))).constData(), QFile::encodeName(name).constData()) == 0);
        QCOMPARE(readFile(QFile::decodeName(open.loadName())), signedBytes);
        // Kept before close(), because the next check is that this very name stops working once
        // the file is closed.
        const QByteArray loadName = open.loadName();
        open.close();
        QVERIFY(!QFile::exists(QFile::decodeName(loadName)));
    }

    void startedAndFailedLoads()
    {
        const QByteArray patch = "biblioteca";
        QVERIFY(writeFile(file(QStringLiteral("patch-5.bin")), patch));
        QVERIFY(writeFile(file(QStringLiteral("patch-5.bin.sig")), m_keys.sign(patch)));
        QVERIFY(writeFile(file(QStringLiteral("current")), "5"));

        // A start that reaches the window forgets its attempt: the patch stays in use.
        PatchChoice first(m_folder, keyHex());
        QVERIFY(first.choose());
        first.started();
        QVERIFY(!QFile::exists(file(QStringLiteral("attempts"))));
        // A new object knows nothing but what is on disk, so this stands for the next start of the
        // program.
        QVERIFY(PatchChoice(m_folder, keyHex()).choose());

        // One that does not load is set aside at once; "current" stays, so it is not fetched again.
        PatchChoice second(m_folder, keyHex());
        QVERIFY(second.choose());
        second.loadFailed();
        QCOMPARE(second.setAsidePatch(), 5);
        // Both numbers are 5 now: the patch is still the current one and is set aside at the same
        // time, and the second fact is what stops the next choose().
        QCOMPARE(second.currentPatch(), 5);
        QVERIFY(!PatchChoice(m_folder, keyHex()).choose());
    }

    // The real program: a signed patch is the library that runs; one that does not load is set
    // aside and the installed library runs instead.
    void programLoadsTheSignedPatch()
    {
        QFile library(QStringLiteral(RIDODOR_APP_LIBRARY));
        QVERIFY(library.open(QIODevice::ReadOnly));
        // The patch is a byte for byte copy of the installed library, so it runs normally and just
        // the mapped path tells which of the two was loaded.
        const QByteArray bytes = library.readAll();
        QVERIFY(writeFile(file(QStringLiteral("patch-3.bin")), bytes, QFileDevice::Permissions(0x7700)));
        QVERIFY(writeFile(file(QStringLiteral("patch-3.bin.sig")), m_keys.sign(bytes)));
        QVERIFY(writeFile(file(QStringLiteral("current")), "3"));

        const Run patched = runUntilUp(QStringLiteral(RIDODOR_TEST_LAUNCHER_BIN));
        QVERIFY2(patched.painted, patched.said.constData());
        QVERIFY2(patched.said.contains("ridodor: patch 3 loaded"), patched.said.constData());
        QVERIFY(patched.maps.contains(QFile::encodeName(file(QStringLiteral("patch-3.bin")))));
        QVERIFY(!patched.maps.contains(QFile::encodeName(QStringLiteral(RIDODOR_APP_LIBRARY))));
        QVERIFY(!QFile::exists(file(QStringLiteral("set-aside"))));

        // The product's own program trusts only the build's key.
        const Run product = runUntilUp(QStringLiteral(RIDODOR_APP_BIN));
        // Patch 3, its signature and "current" are still in the folder from the run above, so the
        // two runs differ by the program alone.
        QVERIFY2(product.painted, product.said.constData());
        QVERIFY(product.maps.contains(QFile::encodeName(QStringLiteral(RIDODOR_APP_LIBRARY))));
        QVERIFY(!product.maps.contains("patch-3.bin"));
    }

    void programSetsAsideAPatchThatDoesNotLoad()
    {
        const QByteArray notALibrary = "isto não é uma biblioteca";
        // The signature over these bytes is good, so the patch passes the choice and fails at
        // loading, the one case a signature check cannot catch.
        QVERIFY(writeFile(file(QStringLiteral("patch-4.bin")), notALibrary));
        QVERIFY(writeFile(file(QStringLiteral("patch-4.bin.sig")), m_keys.sign(notALibrary)));
        QVERIFY(writeFile(file(QStringLiteral("current")), "4"));

        const Run run = runUntilUp(QStringLiteral(RIDODOR_TEST_LAUNCHER_BIN));
        QVERIFY2(run.painted, run.said.constData());
        QVERIFY2(run.said.contains("ridodor: patch 4 set aside"), run.said.constData());
        // Giving up the patch must not cost the start: the same run goes on with the installed
        // library.
        QVERIFY(run.maps.contains(QFile::encodeName(QStringLiteral(RIDODOR_APP_LIBRARY))));
        QCOMPARE(readFile(file(QStringLiteral("set-aside"))), QByteArray("4"));
    }
};

RIDODOR_TEST_MAIN(TestPatchChoice)
#include "test_patch_choice.moc"
