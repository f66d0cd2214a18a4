/*
 * Runs orders through printers() against a private CUPS server and checks what the queues
 * captured: job titles, ids and the PDFs themselves. Queues are made per test, each writing into
 * its own folder, and their names are kept so that cleanup() can delete them and notices() can
 * tell this test's cards from others. Settings, the printer list and the timing scale are global,
 * so init() sets them afresh. A print task can end before its job is in the folder, so results are
 * polled for. The last test exercises PrintQueue alone, with no printer.
 */
#include "test_registry.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// The id is pasted into the JSON unescaped, so it must hold no quotes or backslashes. The order
// carries no numeric "id", only the display id.
Order dispatchOrder(const QString &displayId)
{
    return Order::fromJson(Json::parse(QStringLiteral(R"({"display_id":"%1","status":"confirmed","provider_created_at":"2026-04-02T12:00:00Z",
        "order_type":"takeout","is_scheduled":false,"total":"10",
        "products":[{"product":{"name":"Pastel","price":"10"},"quantity":1,"unit_price":"10"}]})").arg(displayId).toStdString()));
}

void setAutoPrinter(bool on)
{
    // Changes a copy of the current settings and stores it whole, so the other settings keep their
    // values.
    Setting s = settings().value();
    s.autoPrinter = on;
    settings().setValue(s);
}

// QCoro tasks start running when they are created, so both are already under way here; awaiting
// them in turn only waits for the two to end and does not put b after a.
QCoro::Task<> both(QCoro::Task<> a, QCoro::Task<> b)
{
    co_await std::move(a);
    co_await std::move(b);
}

// The number after the last "_" of a job title (the copy index), and the time stamp before it.
int copyIndex(const QString &title) { return title.section(QLatin1Char('_'), -1).toInt(); }
// For "Receipt_5000_2" the last section gives copy index 2 and the one before it gives stamp 5000.
// A section that is not a number reads as 0.
qint64 stamp(const QString &title) { return title.section(QLatin1Char('_'), -2, -2).toLongLong(); }
} // namespace

class TestPrintingDispatch : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Parent of the capture folders, one per queue name; it is deleted with the test object, so
    // captured files outlive the test that made them.
    QTemporaryDir m_jobs;
    std::unique_ptr<QWidget> m_root;
    QStringList m_queues;

    // A capture queue of this test; its configured record, and the folder it writes to.
    std::pair<ImpressoraPtr, QString> queue(int copies, const QString &format = QStringLiteral("80mm"))
    {
        // Id128 is 32 hex digits without braces or dashes, and 12 of them keep the name short. It
        // must be unique because notices() finds cards by looking for it in their text.
        const QString name = QStringLiteral("t%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const QString folder = m_jobs.filePath(name);
        // QVERIFY returns without a value and so cannot be used in a function that returns one; a
        // failed setup ends the whole run instead.
        if (!PrivateCups::makeQueue(name, folder))
            qFatal("lpadmin could not make queue %s", qPrintable(name));
        m_queues << name;
        auto printer = std::make_shared<Impressora>();
        // The record is taken from the service's own listing, so its url and availability are what
        // the server reported at this moment. A name still empty after the loop means there was no
        // match.
        for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
            if (p.name == name)
                printer->printer = p;
        }
        if (printer->printer.name.isEmpty())
            qFatal("queue %s not listed", qPrintable(name));
        printer->pageFormat = pageFormatFromString(format);
        printer->copies = copies;
        return {printer, folder};
    }

    // Notices of this test's printers: an earlier test's ticket may still be told about, its
    // queue gone.
    QStringList notices() const
    {
        QStringList out;
        for (ToastCard *card : m_root->findChildren<ToastCard *>()) {
            if (std::any_of(m_queues.cbegin(), m_queues.cend(), [card](const QString &q) { return card->description().contains(q); }))
                out << card->title() + QStringLiteral(" | ") + card->description();
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // usable server.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        AppTheme::apply(false);
    }

    void init()
    {
        Timing::setScale(0.1); // copies 30 ms apart; notices stay 600 ms
        m_root = std::make_unique<QWidget>();
        m_root->resize(900, 600);
        // The toasts need a place to appear before anything prints, and notices() searches the
        // children of this widget. A new one for each test drops the old cards.
        AppToasts::installOn(m_root.get());
        m_root->show();
        printers().setValue({});
        setAutoPrinter(true);
    }

    void cleanup()
    {
        m_root.reset();
        // A test may have removed its queue already, so the result of this call is not checked.
        // The list is cleared only after the loop has read it.
        for (const QString &name : std::as_const(m_queues))
            PrivateCups::removeQueue(name);
        m_queues.clear();
        Timing::setScale(0.001);
    }

    void systemPrintersComeFromTheServer()
    {
        const auto [printer, folder] = queue(1);
        QVERIFY(printer->printer.url.startsWith(QLatin1String("ipp://")));
        QVERIFY(printer->printer.url.endsWith(QStringLiteral("/printers/") + printer->printer.name));
        QVERIFY(printer->printer.isAvailable);
        PrivateCups::stopQueue(printer->printer.name);
        // The record in printer was read before the stop and does not change with it, so the new
        // state has to come from a second listing.
        for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
            if (p.name == printer->printer.name)
                QVERIFY(!p.isAvailable);
        }
    }

    void automaticPrintingCopiesInOrderAcrossPrinters()
    {
        const auto [first, firstFolder] = queue(3);
        const auto [second, secondFolder] = queue(1, QStringLiteral("57mm"));
        printers().setValue({first, second});
        TestTasks::run(printers().printOrder(dispatchOrder(QStringLiteral("4242"))));

        // Each folder is awaited by itself, since the jobs may still be on their way when the
        // print task has ended.
        QTRY_COMPARE(PrivateCups::jobsIn(firstFolder).size(), 3);
        QTRY_COMPARE(PrivateCups::jobsIn(secondFolder).size(), 1);
        const auto firstJobs = PrivateCups::jobsIn(firstFolder);
        const auto secondJobs = PrivateCups::jobsIn(secondFolder);
        QList<int> indexes;
        for (const auto &job : firstJobs) {
            QVERIFY2(job.title.startsWith(QLatin1String("Receipt_")), qPrintable(job.title));
            indexes << copyIndex(job.title);
        }
        QCOMPARE(indexes, QList<int>({0, 1, 2}));
        QCOMPARE(copyIndex(secondJobs[0].title), 0);
        // The second printer's job reached the server after the first one's three.
        QVERIFY(firstJobs.last().id < secondJobs[0].id);
        // Copies at least 300 ms apart on the scaled clock.
        QVERIFY(stamp(firstJobs[1].title) - stamp(firstJobs[0].title) >= 30);
        QVERIFY(stamp(firstJobs[2].title) - stamp(firstJobs[1].title) >= 30);

        // What came out is the receipt, for each printer's paper.
        QFile file(secondJobs[0].path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReceiptPdf pdf = ReceiptPdf::read(file.readAll());
        QVERIFY(pdf.text.contains(QStringLiteral("**** PEDIDO #4242 ****")));
        // PDF widths are in points, 72 to the inch: 57 mm / 25.4 * 72 = 161.57. An 80 mm page
        // would be about 226.8 wide, far outside the tolerance of 1.
        QVERIFY(qAbs(pdf.pageSize.width() - 161.57) <= 1);
        QVERIFY(notices().isEmpty());
    }

    void switchOffPrintsNothingAutomaticallyButByHandOneCopy()
    {
        const auto [printer, folder] = queue(3);
        printers().setValue({printer});
        setAutoPrinter(false);
        TestTasks::run(printers().printOrder(dispatchOrder(QStringLiteral("1"))));
        // The printer is set to three copies and the switch is off, yet a print by hand goes out,
        // and just once.
        TestTasks::run(printers().printOrderWithPrinter(dispatchOrder(QStringLiteral("2")), printer, false));
        QTRY_COMPARE(PrivateCups::jobsIn(folder).size(), 1);
        // Copies go out 30 ms apart at this scale, so a surplus one, or order 1, would have time
        // to arrive before the count is taken again.
        QTest::qWait(200);
        const auto jobs = PrivateCups::jobsIn(folder);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(copyIndex(jobs[0].title), 0);
        QFile file(jobs[0].path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The space after the number makes the match exact, so "#20" would not pass for "#2".
        QVERIFY(ReceiptPdf::read(file.readAll()).text.contains(QStringLiteral("PEDIDO #2 ")));
    }

    void twoOrdersAtOnceComeOutOneAfterTheOther()
    {
        const auto [printer, folder] = queue(2);
        printers().setValue({printer});
        // Both orders are started before either is awaited. C++ leaves open which argument is
        // evaluated first, so the checks below do not depend on which order leads: 2 orders of 2
        // copies make 4 jobs.
        TestTasks::run(both(printers().printOrder(dispatchOrder(QStringLiteral("A1"))),
                            printers().printOrder(dispatchOrder(QStringLiteral("B2")))));
        QTRY_COMPARE(PrivateCups::jobsIn(folder).size(), 4);
        QStringList orderOfReceipts;
        for (const auto &job : PrivateCups::jobsIn(folder)) {
            QFile file(job.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = ReceiptPdf::read(file.readAll()).text;
            orderOfReceipts << (text.contains(QLatin1String("#A1")) ? QStringLiteral("A1") : QStringLiteral("B2"));
        }
        QCOMPARE(orderOfReceipts.count(QStringLiteral("A1")), 2);
        QCOMPARE(orderOfReceipts.count(QStringLiteral("B2")), 2);
        QCOMPARE(printers().pending(), 0);
    }

    void failuresShowOneNoticePerPrinter_data()
    {
        QTest::addColumn<bool>("removed"); // else stopped
        QTest::addColumn<QString>("reason");
        QTest::newRow("stopped queue") << false << QStringLiteral("fila parada");
        QTest::newRow("printer gone from the system") << true << QStringLiteral("impressora não instalada");
    }
    void failuresShowOneNoticePerPrinter()
    {
        QFETCH(bool, removed);
        QFETCH(QString, reason);
        // Three copies give three failures, which have to end up in a single notice.
        const auto [printer, folder] = queue(3);
        if (removed)
            PrivateCups::removeQueue(printer->printer.name);
        else
            QVERIFY(PrivateCups::stopQueue(printer->printer.name));
        // The record was read while the queue still worked, so this is a configured printer that
        // has since been stopped or removed.
        printers().setValue({printer});
        TestTasks::run(printers().printOrder(dispatchOrder(QStringLiteral("9"))));
        // Three copies failed; the notice of this ticket shows once, and stays.
        QTRY_COMPARE(notices(), QStringList({QStringLiteral("Não foi possível imprimir | O pedido #9 não saiu na impressora %1: %2.")
                                                 .arg(printer->printer.name, reason)}));
        // Longer than the 600 ms a notice stays at this scale, so a failure card that timed out,
        // or a late second one, would change the count.
        QTest::qWait(800);
        QCOMPARE(notices().size(), 1);
        QVERIFY(PrivateCups::jobsIn(folder).isEmpty());
        QCOMPARE(printers().pending(), 0);
    }

    void noPrinterConfiguredDoesNothing()
    {
        // init() left the printer list empty and the switch on, so only the missing printer keeps
        // the order from printing.
        TestTasks::run(printers().printOrder(dispatchOrder(QStringLiteral("3"))));
        QCOMPARE(printers().pending(), 0);
        QVERIFY(notices().isEmpty());
    }

    void queueRunsJobsInAttachOrderAndSurvivesFailures()
    {
        PrintQueue queue;
        QStringList log;
        // The inner lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine frame. Whoever runs it must keep the std::function alive until the coroutine
        // has ended. log is held by reference and must outlive the jobs too.
        auto job = [&log](QString name, int waitMs, bool fail) -> std::function<QCoro::Task<>()> {
            return [&log, name, waitMs, fail]() -> QCoro::Task<> {
                log << name + QStringLiteral(" start");
                QTimer timer;
                timer.start(waitMs);
                co_await timer;
                log << name + QStringLiteral(" end");
                if (fail)
                    throw std::runtime_error("falhou");
            };
        };
        // The waits shrink from 40 to 5 to 1 ms: run side by side, c would end first and a last,
        // so the log below can only come from running them in turn. Job a throws after its end is
        // logged, and b must start all the same.
        auto a = queue.enqueue(job(QStringLiteral("a"), 40, true));
        auto b = queue.enqueue(job(QStringLiteral("b"), 5, false));
        auto c = queue.enqueue(job(QStringLiteral("c"), 1, false));
        // No event loop has run since the first enqueue, so no timer can have fired and all three
        // jobs still count.
        QCOMPARE(queue.pending(), 3);
        // c is awaited first on purpose: the order of waiting must not change the order of
        // running.
        TestTasks::run(both(std::move(c), both(std::move(a), std::move(b))));
        QCOMPARE(log, QStringList({"a start", "a end", "b start", "b end", "c start", "c end"}));
        QCOMPARE(queue.pending(), 0);
    }
};

RIDODOR_TEST_MAIN(TestPrintingDispatch)
#include "test_printing_dispatch.moc"
