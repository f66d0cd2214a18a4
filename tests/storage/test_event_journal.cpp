// The journal of acknowledged, unhandled marketplace events: private, per user, readable after a
// crash, and set aside (not fatal) when it does not read.
#include "test_registry.h"
#include "core/app_paths.h"
#include "core/error_reporter.h"
#include "core/errors.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "repositories/event_journal.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

namespace {
// Only the id, type and connection vary, so two calls with the same arguments describe the same
// event; "a" gets the order "order-a".
Event journalEvent(const QString &id, EventTypeEnum type = EventTypeEnum::created, qint64 connection = 7)
{
    Event e;
    e.id = id;
    e.orderId = QStringLiteral("order-") + id;
    e.provider.id = connection;
    e.provider.provider = ProviderEnum::ifood;
    e.type = type;
    // The 250 ms are there on purpose: with a whole second, a journal that drops the fraction
    // would go unnoticed.
    e.createdAt = QDateTime(QDate(2026, 12, 14), QTime(18, 30, 15, 250), Qt::UTC);
    e.payload = Json{{"id", e.id.toStdString()}, {"code", "PLC"}, {"metadata", {{"x", 1}}}};
    return e;
}

// Keeps the journal's order, so comparing the result checks the order as well as the content.
QStringList journalIds(const QList<Event> &events)
{
    QStringList ids;
    for (const Event &e : events)
        ids.append(e.id);
    return ids;
}

// Gives 0 for a path that cannot be read, which matches neither 0600 nor 0700, so a missing file
// fails the comparison.
mode_t journalMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
} // namespace

class TestEventJournal : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private slots:
    // Runs before each test and each data row, so the rows can reuse the same user ids without
    // finding an earlier row's journal.
    void init() { m_env = std::make_unique<TestEnv>(); }
    // Ends the old environment before init() builds the next one. Assigning over it would
    // construct the new one first and destroy the old one afterwards, which could undo the new
    // set-up.
    void cleanup() { m_env.reset(); }

    void eventRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("tries");
        // Goes through the enum itself, so a type added later is covered without a new row.
        for (const EventTypeEnum &t : EventTypeEnum::values())
            QTest::newRow(qPrintable(t.name())) << int(t.value()) << "ifood" << false << 0;
        QTest::newRow("Delivery Much, retried, handled") << int(EventTypeEnum::concluded) << "deliverymuch" << true << 3;
    }
    void eventRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QString, marketplace);
        QFETCH(bool, handled);
        QFETCH(int, tries);
        Event e = journalEvent(QStringLiteral("e1"), EventTypeEnum(EventTypeEnum::Value(type)), 41);
        e.provider.provider = ProviderEnum::fromName(marketplace);
        e.provider.token = QStringLiteral("segredo-do-token");
        e.handled = handled;
        e.tries = tries;
        const Json json = e.toJson();
        QVERIFY(json.dump().find("segredo") == std::string::npos); // no tokens in the journal
        // Goes through text and back, as the file does, not just through Json objects in memory.
        const Event back = Event::fromJson(Json::parse(json.dump()));
        QCOMPARE(back.id, e.id);
        QCOMPARE(back.orderId, e.orderId);
        QCOMPARE(back.provider.id, qint64(41));
        QCOMPARE(back.provider.provider.name(), marketplace);
        QVERIFY(back.type == e.type);
        QVERIFY(back.payload == e.payload);
        QCOMPARE(back.createdAt, e.createdAt);
        QCOMPARE(back.createdAt.time().msec(), 250);
        QCOMPARE(back.handled, handled);
        QCOMPARE(back.tries, tries);
    }

    void eventFromBadJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        // Each row below, but for the first, breaks one thing in a copy of this text, so the key
        // in the error must name that part. The copies are needed because replace() changes the
        // string in place.
        const QString good = QStringLiteral(
            R"({"id":"a","order_id":"o","provider_id":1,"provider":"ifood","type":"created","payload":{},"created_at":"2026-12-14T10:00:00Z"})");
        QTest::newRow("not an object") << "[]" << "event";
        // The comma goes with the field, so the text is still valid JSON and the failure is about
        // the missing id.
        QTest::newRow("no id") << QString(good).replace(QStringLiteral(R"("id":"a",)"), QString()) << "id";
        // The closing quote is part of the search, so that the "created" in "created_at" is not
        // replaced as well.
        QTest::newRow("unknown type") << QString(good).replace(QStringLiteral("created\""), QStringLiteral("eaten\"")) << "type";
        QTest::newRow("unknown marketplace") << QString(good).replace(QStringLiteral("ifood"), QStringLiteral("zap")) << "provider";
        QTest::newRow("bad date") << QString(good).replace(QStringLiteral("2026-12-14T10:00:00Z"), QStringLiteral("ontem")) << "created_at";
    }
    void eventFromBadJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        try {
            Event::fromJson(Json::parse(json.toStdString()));
            // Reached when the bad text was accepted.
            QFAIL("read");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    void keepsPendingUntilHandled()
    {
        {
            EventJournal journal(5);
            QVERIFY(journal.pending().isEmpty());
            QVERIFY(journal.add({journalEvent("a"), journalEvent("b")}));
            // An event is known by id and type together: this "a" is confirmed, so it is kept
            // beside the created one and does not replace it.
            QVERIFY(journal.add({journalEvent("c"), journalEvent("a", EventTypeEnum::confirmed)}));
            // The same event again replaces what was kept, without a second copy.
            Event again = journalEvent("b");
            again.tries = 2;
            QVERIFY(journal.add({again}));
            // Means the created "a", the helper's default type; the confirmed one stays pending.
            QVERIFY(journal.markHandled(journalEvent("a")));
            // Marking an event that is not in the journal succeeds: there is nothing to remove,
            // and that is no error.
            QVERIFY(journal.markHandled(journalEvent("unknown")));
        }
        // What a new start of the same user finds.
        EventJournal reopened(5);
        // The entries went from a, b, c, a to b, c, a: the created "a" was handled, and the second
        // "b" took the place of the first instead of moving to the end.
        QCOMPARE(journalIds(reopened.pending()), QStringList({"b", "c", "a"}));
        QCOMPARE(reopened.pending()[0].tries, 2);
        QVERIFY(reopened.pending()[2].type == EventTypeEnum::confirmed);
        QVERIFY(reopened.setAsidePath().isEmpty());
    }

    void filesArePrivateAndPerUser()
    {
        EventJournal ana(1);
        QVERIFY(ana.add({journalEvent("ana-1")}));
        EventJournal bruno(2);
        QVERIFY(bruno.pending().isEmpty());
        QVERIFY(bruno.add({journalEvent("bruno-1")}));

        QCOMPARE(journalMode(ana.filePath()), mode_t(0600));
        QCOMPARE(journalMode(QFileInfo(ana.filePath()).absolutePath()), mode_t(0700));
        QVERIFY(ana.filePath() != bruno.filePath());
        // A new object for each check, so the answer comes from the file and not from what ana or
        // bruno hold in memory.
        QCOMPARE(journalIds(EventJournal(1).pending()), QStringList({"ana-1"}));
        QCOMPARE(journalIds(EventJournal(2).pending()), QStringList({"bruno-1"}));

        // Sign-out of one user leaves the other's journal alone.
        ana.clear();
        // Clearing removes the file itself and does not leave an empty journal behind.
        QVERIFY(!QFile::exists(ana.filePath()));
        QVERIFY(EventJournal(1).pending().isEmpty());
        QCOMPARE(journalIds(EventJournal(2).pending()), QStringList({"bruno-1"}));
    }

    // Events whose adding failed were not acknowledged, so the marketplace still has them: the
    // journal drops them again, and the failed write leaves no temp file to keep a disk full.
    void failedAddLeavesTheJournalAsItWas_data()
    {
        QTest::addColumn<bool>("blockTemp"); // a folder where the temp file goes: fails even for root
        QTest::addColumn<int>("injected");
        QTest::addColumn<int>("systemError");
        // Nothing is injected in this row; the error is the system's own, from opening a folder
        // for writing.
        QTest::newRow("temp path taken") << true << 0 << int(EISDIR);
        QTest::newRow("disk full") << false << int(ENOSPC) << int(ENOSPC);
        QTest::newRow("read-only folder") << false << int(EROFS) << int(EROFS);
    }
    void failedAddLeavesTheJournalAsItWas()
    {
        QFETCH(bool, blockTemp);
        QFETCH(int, injected);
        QFETCH(int, systemError);
        EventJournal journal(6);
        QVERIFY(journal.add({journalEvent("first")}));
        const QString temp = journal.filePath() + QStringLiteral(".tmp");
        if (blockTemp)
            QVERIFY(QDir().mkpath(temp));
        // Switched on for this one add and off before the checks: a failed QVERIFY returns from
        // the function at once and would leave the failure on for later tests.
        AppPaths::failWritesForTesting(injected);
        const bool added = journal.add({journalEvent("second")});
        AppPaths::failWritesForTesting(0);
        QVERIFY(!added);
        QVERIFY(journal.writeError());
        QCOMPARE(journal.writeError()->systemError, systemError);
        // The event is gone from memory too. If it stayed, the next successful add would write an
        // event whose adding was reported as failed.
        QCOMPARE(journalIds(journal.pending()), QStringList({"first"}));
        QCOMPARE(journalIds(EventJournal(6).pending()), QStringList({"first"})); // the old file intact
        // The blocking folder has to go before the next add, which needs that path. rmdir() takes
        // only an empty folder, so it also shows that nothing was left inside.
        if (blockTemp)
            QVERIFY(QDir().rmdir(temp));
        else
            QVERIFY(!QFileInfo::exists(temp));

        // One failure does not stop the journal: the next add works, clears the error and brings
        // back no trace of "second".
        QVERIFY(journal.add({journalEvent("third")}));
        QVERIFY(!journal.writeError());
        QCOMPARE(journalIds(EventJournal(6).pending()), QStringList({"first", "third"}));
        QVERIFY(!QFileInfo::exists(temp));
    }

    void unreadableJournalIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Not a raw string: moc loses track of a class after one with unbalanced brackets.
        QTest::newRow("truncated") << QByteArray("{\"user_id\":3,\"events\":[{\"id\":\"a\",\"ord");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        QTest::newRow("not JSON") << QByteArray("\x00\x01garbage", 9);
        QTest::newRow("no events list") << QByteArray(R"({"user_id":3})");
        // One unreadable event sets the whole file aside; the journal does not carry on with a
        // part of it.
        QTest::newRow("an event that does not read")
            << QByteArray(R"({"user_id":3,"events":[{"id":"a","type":"created"}]})");
        // Valid JSON, refused for its content: the file at user 3's path says it belongs to user
        // 4.
        QTest::newRow("another user's journal") << QByteArray(R"({"user_id":4,"events":[]})");
    }
    void unreadableJournalIsSetAside()
    {
        QFETCH(QByteArray, contents);
        const QString path = EventJournal::pathFor(3);
        // No journal has been opened yet, so the test makes the folder itself.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        FakeHttpServer reports;
        // Must be listening before the reporter is set up, since the address below contains its
        // port.
        QVERIFY(reports.start());
        reports.onJson("POST", "/sentry/api/3/envelope/", 200, "{}");
        ErrorReporter::init(QStringLiteral("http://pub@127.0.0.1:%1/sentry/3").arg(reports.port()),
                            QStringLiteral("1.0.0"));

        EventJournal journal(3);
        QVERIFY(journal.pending().isEmpty());
        QVERIFY(!journal.setAsidePath().isEmpty());
        QVERIFY(journal.setAsidePath() != path);
        QFile aside(journal.setAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), contents); // kept as it was, for a look later
        QVERIFY(!QFile::exists(path));
        // The report arrives through the event loop, so it is waited for. One request is expected,
        // although the journal has been asked several things by now.
        QTRY_COMPARE(reports.requests().size(), 1);
        QVERIFY(reports.requests().first().body.contains("EventJournalUnreadable"));
        ErrorReporter::init(QString(), QStringLiteral("1.0.0"));

        // The journal works on.
        QVERIFY(journal.add({journalEvent("new")}));
        QCOMPARE(journalIds(EventJournal(3).pending()), QStringList({"new"}));
    }

    // The events a killed process had journalled are all there at the next start, and the file
    // always reads, whenever the kill came.
    void survivesAKill_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // User 11 with three events per batch; the writer then stays idle, so the kill comes after
        // a finished add.
        QTest::newRow("killed right after add") << QStringList{"11", "3", "--then-wait"};
        // Without the flag the writer adds two events at a time without end, so the kill can land
        // at any point of a write.
        QTest::newRow("killed in the middle of writing") << QStringList{"11", "2"};
    }
    void survivesAKill()
    {
        QFETCH(QStringList, arguments);
        QProcess writer;
        writer.setProgram(QStringLiteral(RIDODOR_JOURNAL_WRITER_BIN));
        writer.setArguments(arguments);
        writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment()); // our XDG_DATA_HOME
        writer.start();
        QVERIFY(writer.waitForStarted());
        QSet<QString> announced;
        QByteArray buffer;
        const bool waits = arguments.contains(QStringLiteral("--then-wait"));
        // "waiting" is printed after the whole batch, so all three ids are out by then. The other
        // row stops after 40 ids, which is 20 batches of two.
        const auto done = [&] { return waits ? buffer.contains("waiting\n") : announced.size() >= 40; };
        while (!done()) {
            // False after ten silent seconds and also when the writer has ended, so a writer that
            // gave up does not hang the test.
            if (!writer.waitForReadyRead(10000))
                QFAIL("the writer said nothing");
            buffer += writer.readAllStandardOutput();
            while (buffer.contains("added ")) {
                const int start = buffer.indexOf("added ");
                const int end = buffer.indexOf('\n', start);
                // Output comes in arbitrary pieces. A line without its end stays in the buffer
                // until the next read completes it.
                if (end < 0)
                    break;
                // For "added evt-0-1" the line break is at 13, so seven characters from position 6
                // are taken: "evt-0-1".
                announced.insert(QString::fromUtf8(buffer.mid(start + 6, end - start - 6)));
                buffer.remove(0, end + 1);
            }
        }
        writer.kill(); // SIGKILL: no destructor, no flush
        QVERIFY(writer.waitForFinished());
        // Confirms that the kill ended it; a writer whose add failed would have exited normally
        // with code 3.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        EventJournal next(11);
        QVERIFY2(next.setAsidePath().isEmpty(), "the journal did not read after the kill");
        const QStringList ids = journalIds(next.pending());
        const QSet<QString> found(ids.begin(), ids.end());
        // The set is smaller than the list if an id is in the journal twice.
        QVERIFY(found.size() == ids.size());
        // Checked in one direction only: the journal may hold more than was announced, as the kill
        // can come between a finished add and its line on stdout.
        for (const QString &id : std::as_const(announced))
            QVERIFY2(found.contains(id), qPrintable(id + QStringLiteral(" was lost")));
        QCOMPARE(journalMode(next.filePath()), mode_t(0600));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestEventJournal)
#include "test_event_journal.moc"
