/*
 * Exercises the file-backed key/value store, once through the LocalStorage singleton and otherwise
 * through FileStorageBackend objects built on paths of their own. Backend calls give tasks that
 * TestTasks::run carries to their end, after which the tests look at the disk directly: permission
 * bits, leftover temporary files and the raw JSON. Reading past the backend matters, because a
 * value held only in its memory would otherwise pass for a saved one. The tests share one TestEnv
 * data folder, so those that build a backend use a subfolder of their own to keep from seeing each
 * other's files.
 */
#include "test_registry.h"
#include "repositories/file_storage_backend.h"
#include "repositories/local_storage.h"
#include "run_task.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <sys/stat.h>

namespace {
// The mask drops the file type bits, so a private folder compares as plain 0700. A path that can't
// be examined gives 0, which makes the mode comparisons fail instead of passing by accident.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// A file that is missing, unreadable or not a JSON object gives an empty map, so a lookup yields
// an empty string and the comparison after it fails.
QJsonObject fileMap(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}
} // namespace

class TestLocalStorage : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void noSessionBusMeansFileBackEnd()
    {
        // TestEnv points the session bus nowhere; the choice is made once and sticks.
        QCOMPARE(LocalStorage::instance().kind(), LocalStorage::Kind::File);
        TestTasks::run(LocalStorage::instance().write(QStringLiteral("theme_mode"), QStringLiteral("dark")));
        QCOMPARE(FileStorageBackend::defaultPath(), m_env.storagePath());
        QCOMPARE(fileMap(m_env.storagePath()).value(QStringLiteral("theme_mode")).toString(), QStringLiteral("dark"));
    }

    void createdPrivate()
    {
        // The test creates none of these nested folders itself, so the modes checked below are the
        // ones the write gave them.
        const QString folder = m_env.dataDir() + QStringLiteral("/private/deep/app");
        FileStorageBackend backend(folder + QStringLiteral("/storage.json"));
        TestTasks::run(backend.write(QStringLiteral("user"), QStringLiteral("{}")));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(folder + QStringLiteral("/storage.json")), mode_t(0600));
        // The temporary file sits beside the target during a write and must be gone once the write
        // has finished.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/storage.json.tmp")));

        // A folder left open by someone else is closed again on the next write.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // The value is the same as before: the mode has to be repaired even when the contents
        // don't change.
        TestTasks::run(backend.write(QStringLiteral("user"), QStringLiteral("{}")));
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    // A damaged file is not overwritten: it is moved beside itself for a look later, logged, and
    // the loss is told once; the store starts over with what is written next.
    void corruptFileIsSetAsideAndReplaced_data()
    {
        // Four ways to be unreadable: broken syntax, text ending inside a string, valid JSON whose
        // top level is not an object, and a file of zero bytes. The last shows that an empty file
        // counts as damaged, not as a store with no keys.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{nope");
        QTest::newRow("cut short") << QByteArray("{\"user\":\"{\\\"id\\\":1,\\\"api_tok");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("empty") << QByteArray();
    }
    void corruptFileIsSetAsideAndReplaced()
    {
        QFETCH(QByteArray, content);
        const QString path = m_env.dataDir() + QStringLiteral("/corrupt/storage.json");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // WriteOnly truncates, so the storage.json that the previous row left at this same path is
        // replaced by this row's bytes.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        FileStorageBackend backend(path);
        // Building the backend reports no loss; the damage is found by the first read.
        QVERIFY(!backend.takeLostContents());
        // Must be registered before the read that logs the warning. Qt Test also fails the test if
        // the message never comes, so this line checks the logging too. The pattern stops at the
        // dash and leaves the rest of the name free.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^arquivo de armazenamento ilegível posto de lado: storage\\.json\\.ilegivel-")));
        QCOMPARE(TestTasks::run(backend.read(QStringLiteral("user"))), std::nullopt);
        QVERIFY(!backend.setAsidePath().isEmpty());
        QFile aside(backend.setAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // Compared byte for byte: setting aside must keep the damaged contents exactly.
        QCOMPARE(aside.readAll(), content);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(backend.takeLostContents());
        // Taking the flag clears it, so the second call answers false.
        QVERIFY(!backend.takeLostContents());

        TestTasks::run(backend.write(QStringLiteral("setting"), QStringLiteral("x")));
        const QJsonObject map = fileMap(path);
        QCOMPARE(map.keys(), QStringList{QStringLiteral("setting")});
        QVERIFY(!backend.takeLostContents());
        QVERIFY(QFile::remove(backend.setAsidePath()));
    }

    void updatesApplyInOrder()
    {
        FileStorageBackend backend(m_env.dataDir() + QStringLiteral("/order/storage.json"));
        // Four updates are requested before the first is run. The later write to "k" must win, so
        // "1" followed by "2" reads back as "2".
        auto a = backend.write(QStringLiteral("k"), QStringLiteral("1"));
        auto b = backend.write(QStringLiteral("k"), QStringLiteral("2"));
        // Removing a key that was never stored has to complete without an error.
        auto c = backend.remove(QStringLiteral("gone"));
        auto d = backend.write(QStringLiteral("other"), QStringLiteral("x"));
        TestTasks::run(std::move(a));
        TestTasks::run(std::move(b));
        TestTasks::run(std::move(c));
        TestTasks::run(std::move(d));
        QCOMPARE(TestTasks::run(backend.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("2")));
        TestTasks::run(backend.remove(QStringLiteral("k")));
        QCOMPARE(TestTasks::run(backend.read(QStringLiteral("k"))), std::nullopt);
        QCOMPARE(TestTasks::run(backend.read(QStringLiteral("other"))), std::optional<QString>(QStringLiteral("x")));
    }

    void failedUpdateDoesNotBlockTheNext()
    {
        const QString path = m_env.dataDir() + QStringLiteral("/blocked/storage.json");
        FileStorageBackend backend(path);
        TestTasks::run(backend.write(QStringLiteral("a"), QStringLiteral("1")));
        // A directory where the temporary file goes makes exactly one write fail, even as root.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".tmp")));
        // The failure must reach the caller of this write as an exception, not be swallowed by the
        // backend.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TestTasks::run(backend.write(QStringLiteral("b"), QStringLiteral("2"))));
        QVERIFY(QDir(path + QStringLiteral(".tmp")).removeRecursively());
        TestTasks::run(backend.write(QStringLiteral("c"), QStringLiteral("3")));
        const QJsonObject map = fileMap(path);
        QCOMPARE(map.value(QStringLiteral("a")).toString(), QStringLiteral("1"));
        // "b" must stay out even though a later write succeeded: a failed update may not linger in
        // memory and reach the disk along with "c".
        QVERIFY(!map.contains(QStringLiteral("b")));
        QCOMPARE(map.value(QStringLiteral("c")).toString(), QStringLiteral("3"));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestLocalStorage)
#include "test_local_storage.moc"
