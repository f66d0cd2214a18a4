/*
 * Checks that receipts noted in the print journal survive a restart and come out once. A test
 * writes the journal file as an earlier run would have left it, calls
 * OrderWorkflow::resumeLeftOver() and reads the captured PDFs to see which orders were printed.
 * The orders themselves come from a fake HTTP backend. Backend, queue and user are set up once and
 * shared, so captured jobs pile up and each test counts from the number it found at its start.
 */
#include "test_registry.h"
#include "controllers/order_workflow.h"
#include "core/app_paths.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
// displayId must be one character followed by digits: mid(1) drops the first, so "#41" gives id 41
// and display_id "#41". Without the "#" a digit would be lost.
Json journalOrder(const char *displayId)
{
    return Json::parse(QStringLiteral(R"({"id":%1,"display_id":"%2","status":"confirmed","provider_created_at":"2026-04-02T12:00:00Z",
        "order_type":"takeout","is_scheduled":false,"total":"10",
        "products":[{"product":{"name":"Pastel","price":"10"},"quantity":1,"unit_price":"10"}]})")
                           .arg(QString::fromLatin1(displayId).mid(1).toInt())
                           .arg(QLatin1String(displayId))
                           .toStdString());
}
} // namespace

// Receipts a crash interrupted: what an earlier run of the same user left is printed once at the
// next start; anything else in the file is not.
class TestPrintingJournal : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_backend;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;

    // The receipt puts its own "#" before the display id, so "#41" is printed as "PEDIDO ##41" and
    // the capture, up to the next blank, is "#41". A receipt without the heading adds an empty
    // string, which still shows up in a comparison.
    QStringList printedIds() const
    {
        static const QRegularExpression heading(QStringLiteral(R"(PEDIDO #(\S+))"));
        QStringList out;
        for (const auto &job : PrivateCups::jobsIn(m_folder)) {
            QFile pdf(job.path);
            if (pdf.open(QIODevice::ReadOnly))
                out << heading.match(ReceiptPdf::read(pdf.readAll()).text).captured(1);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Timing::setScale(1); // the print server's answer limit as in the product
        QVERIFY(m_backend.start());
        qputenv("RIDODOR_BACKEND_URL", m_backend.url(QStringLiteral("/api/")).toUtf8());
        // The backend has the whole orders; the journal only their ids.
        const QByteArray live = QByteArray::fromStdString(Json::array({journalOrder("#41"), journalOrder("#42")}).dump());
        // Only orders 41 and 42 exist here; the rows below rely on 77 being absent.
        m_backend.on("GET", QStringLiteral("/api/orders"), {200, live});
        m_queue = QStringLiteral("j%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
        auto user = std::make_shared<User>();
        // Has to match "user_id":1 in the journal rows; entries with another id belong to somebody
        // else.
        user->id = 1;
        user->apiToken = QStringLiteral("api-token");
        currentUser().setValue(user);
    }
    void cleanupTestCase() { PrivateCups::removeQueue(m_queue); }

    void leftOverPrintsOnce_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("printed");
        // The entry says "41" but "#41" is expected: the receipt is made from the backend's order,
        // not from the journal's text.
        QTest::newRow("an earlier run of this user")
            << QByteArray("{\"prints\":[{\"run\":\"earlier\",\"user_id\":1,\"order_id\":41,\"display_id\":\"41\"}]}")
            << QStringList{QStringLiteral("#41")};
        // The backend does have order 41, so only the user id keeps it from printing.
        QTest::newRow("another user's left over is not this store's to print")
            << QByteArray(R"({"prints":[{"run":"earlier","user_id":2,"order_id":41},{"run":"earlier","user_id":1,"order_id":42}]})")
            << QStringList{QStringLiteral("#42")};
        // A recorded failure does not stop the order from being printed at the next start.
        QTest::newRow("an entry that says why it failed")
            << QByteArray(R"({"prints":[{"run":"earlier","user_id":1,"order_id":42,"display_id":"42","failures":{"Cozinha":"sem papel"}}]})")
            << QStringList{QStringLiteral("#42")};
        QTest::newRow("an order the backend no longer has")
            << QByteArray(R"({"prints":[{"run":"earlier","user_id":1,"order_id":77}]})") << QStringList{};
        QTest::newRow("a file that does not read") << QByteArray("{\"prints\": [") << QStringList{};
    }
    void leftOverPrintsOnce()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, printed);
        // Earlier rows leave their jobs in the folder. If one is there already, a row that prints
        // one order waits for 2 and compares only what follows the first.
        const int before = PrivateCups::jobsIn(m_folder).size();
        AppPaths::makePrivateFolder(AppPaths::dataFolder());
        AppPaths::writePrivateFile(PrintJournal::path(), file);
        TestTasks::run(OrderWorkflow::resumeLeftOver());
        // Time is not scaled down in this class, so the wait is much longer than the default.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), before + printed.size(), 20000);
        QCOMPARE(printedIds().mid(before), printed);
        // Handed out once, and gone once out of the printer: the next start finds nothing.
        QTRY_VERIFY(!QFile::exists(PrintJournal::path()));
        TestTasks::run(OrderWorkflow::resumeLeftOver());
        // Gives a wrongly repeated receipt time to arrive before the jobs are counted again.
        QTest::qWait(300);
        QCOMPARE(PrivateCups::jobsIn(m_folder).size(), before + printed.size());
    }

    // A print of this run is in the file until it is out of the printer, and not a left over of
    // this run.
    void runningPrintIsKeptUntilItIsOut()
    {
        const int before = PrivateCups::jobsIn(m_folder).size();
        // The task is kept without being awaited: it runs up to its first suspension, and the
        // entry must be on disk by then, or a crash during printing would lose the order.
        QCoro::Task<> running = printers().printOrder(Order::fromJson(journalOrder("#43")));
        QCOMPARE(PrintJournal::instance().pendingCount(), 1);
        QFile file(PrintJournal::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The match is on raw bytes, so it also depends on the file being written without a space
        // after the colon.
        QVERIFY(file.readAll().contains("\"order_id\":43"));
        file.close();
        // 0x0077 covers the read, write and execute bits of group and others; none may be set, so
        // only the owner can open the file.
        QCOMPARE(QFile::permissions(PrintJournal::path()) & 0x0077, QFileDevice::Permissions());
        TestTasks::run(OrderWorkflow::resumeLeftOver());
        QCOMPARE(PrintJournal::instance().pendingCount(), 1);
        TestTasks::run(std::move(running));
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), before + 1, 20000);
        QTRY_COMPARE(PrintJournal::instance().pendingCount(), 0);
        // Once the last entry is gone the file itself is deleted, not left behind empty.
        QVERIFY(!QFile::exists(PrintJournal::path()));
    }
};

RIDODOR_TEST_MAIN(TestPrintingJournal)
#include "test_printing_journal.moc"
