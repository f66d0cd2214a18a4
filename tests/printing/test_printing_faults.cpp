#include "test_registry.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "printing/print_journal.h"
#include "printing/print_notice.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QUuid>

namespace {
Order faultOrder(int id)
{
    return Order::fromJson(Json::parse(QStringLiteral(R"({"id":%1,"display_id":"%1","status":"confirmed","provider_created_at":"2026-04-02T12:00:00Z",
        "order_type":"takeout","is_scheduled":false,"total":"10",
        "products":[{"product":{"name":"Pastel","price":"10"},"quantity":1,"unit_price":"10"}]})").arg(id).toStdString()));
}

// Every notice that reached the screen, in order (a card is polished when it first shows).
class NoticeLog : public QObject
{
public:
    explicit NoticeLog(QWidget *overlay) { overlay->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            if (auto *card = qobject_cast<ToastCard *>(static_cast<QChildEvent *>(event)->child()))
                shown << card->title() + QStringLiteral(" | ") + card->description();
        }
        return false;
    }
};

enum class Fault { disabled, backEndFails, frozenBeforeSending, removedMidJob };
} // namespace

// Printers that fail the way real ones do, on the private cupsd: each fault is told once, naming
// the order, the printer and why; reprinting after it gives one ticket, never two.
class TestPrintingFaults : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    QTemporaryDir m_jobs;
    std::unique_ptr<QWidget> m_root;
    std::unique_ptr<NoticeLog> m_log;
    QStringList m_queues;
    bool m_frozen = false;

    struct Queue {
        QString name;
        QString folder;
        ImpressoraPtr printer;
    };

    Queue queue(bool faulty)
    {
        Queue q;
        q.name = QStringLiteral("f%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        q.folder = m_jobs.filePath(q.name);
        if (!PrivateCups::makeQueue(q.name, q.folder, faulty))
            qFatal("lpadmin could not make queue %s", qPrintable(q.name));
        m_queues << q.name;
        auto printer = std::make_shared<Impressora>();
        for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
            if (p.name == q.name)
                printer->printer = p;
        }
        if (printer->printer.name.isEmpty())
            qFatal("queue %s not listed", qPrintable(q.name));
        q.printer = printer;
        return q;
    }

    // An earlier test's ticket may still be told about, its queue gone: only this test's count.
    bool mine(const QString &text) const
    {
        return std::any_of(m_queues.cbegin(), m_queues.cend(), [&text](const QString &q) { return text.contains(q); });
    }
    QList<ToastCard *> cards() const
    {
        QList<ToastCard *> out;
        for (ToastCard *card : m_root->findChildren<ToastCard *>()) {
            if (mine(card->description()))
                out << card;
        }
        return out;
    }
    QStringList notices() const
    {
        QStringList out;
        for (ToastCard *card : cards()) {
            if (card->state() != ToastCard::State::leaving && mine(card->description()))
                out << card->title() + QStringLiteral(" | ") + card->description();
        }
        return out;
    }
    static QString failed(int order, const Queue &q, const QString &reason)
    {
        return QStringLiteral("Não foi possível imprimir | ") + PrintNotice::failedText(QString::number(order), q.name, reason);
    }
    static QString waiting(int order, const Queue &q)
    {
        return QStringLiteral("Impressão demorando | ") + PrintNotice::waitingText(QString::number(order), q.name);
    }
    bool pressReprint()
    {
        for (ToastCard *card : cards()) {
            if (card->state() == ToastCard::State::leaving)
                continue;
            if (auto *button = card->findChild<QAbstractButton *>(QStringLiteral("toastAction"))) {
                if (button->text() != PrintNotice::kReprint)
                    return false;
                button->click();
                return true;
            }
        }
        return false;
    }
    void freeze(bool on)
    {
        QVERIFY(PrivateCups::signalServer(on ? "STOP" : "CONT"));
        m_frozen = on;
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        AppTheme::apply(false);
        auto user = std::make_shared<User>();
        user->id = 7;
        currentUser().setValue(user);
    }

    void init()
    {
        // Calls to the print server give up after 1 s, the waiting notice after 2 s.
        Timing::setScale(0.1);
        m_root = std::make_unique<QWidget>();
        m_root->resize(900, 600);
        AppToasts::installOn(m_root.get());
        m_root->show();
        m_log = std::make_unique<NoticeLog>(m_root->findChild<QWidget *>(QStringLiteral("toastOverlay")));
        Setting s = settings().value();
        s.autoPrinter = true;
        settings().setValue(s);
    }

    void cleanup()
    {
        if (m_frozen)
            freeze(false);
        m_log.reset();
        m_root.reset();
        for (const QString &name : std::as_const(m_queues))
            PrivateCups::removeQueue(name);
        m_queues.clear();
        printers().setValue({});
        Timing::setScale(0.001);
    }

    void eachFaultIsToldOnceAndReprintGivesOneTicket_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("queue disabled") << Fault::disabled << QStringLiteral("fila parada");
        QTest::newRow("back end fails") << Fault::backEndFails << QStringLiteral("fila parada");
        QTest::newRow("server frozen, then resumed") << Fault::frozenBeforeSending << QStringLiteral("não responde");
        QTest::newRow("printer removed mid-job") << Fault::removedMidJob << QStringLiteral("impressora não instalada");
    }
    void eachFaultIsToldOnceAndReprintGivesOneTicket()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        const Queue q = queue(true);
        printers().setValue({q.printer});
        const int order = 500 + static_cast<int>(fault);
        switch (fault) {
        case Fault::disabled: QVERIFY(PrivateCups::stopQueue(q.name)); break;
        case Fault::backEndFails: PrivateCups::setFault(q.folder, QStringLiteral("fail"), true); break;
        case Fault::frozenBeforeSending: freeze(true); break;
        case Fault::removedMidJob: PrivateCups::setFault(q.folder, QStringLiteral("hang"), true); break;
        }
        TestTasks::run(printers().printOrder(faultOrder(order)));
        if (fault == Fault::removedMidJob) {
            // Held at the printer: still waiting, said once, then the printer goes away.
            QTRY_COMPARE(notices(), QStringList{waiting(order, q)});
            PrivateCups::removeQueue(q.name);
        }
        QTRY_COMPARE(notices(), QStringList{failed(order, q, reason)});
        QVERIFY(PrivateCups::jobsIn(q.folder).isEmpty());
        // Somebody was told, nobody has acted: the journal still has it, and says why.
        QCOMPARE(PrintJournal::instance().pendingCount(), 1);
        {
            QFile journal(PrintJournal::path());
            QVERIFY(journal.open(QIODevice::ReadOnly));
            const Json doc = Json::parse(journal.readAll().toStdString());
            QCOMPARE(doc["prints"][0]["order_id"].get<int>(), order);
            QCOMPARE(QString::fromStdString(doc["prints"][0]["failures"][q.name.toStdString()].get<std::string>()), reason);
        }

        // The operator puts things right in the way each fault asks; reprinting then gives one ticket.
        switch (fault) {
        case Fault::disabled:
            QVERIFY(pressReprint());
            QTRY_COMPARE(notices(), QStringList{failed(order, q, reason)}); // still stopped, still one notice
            QVERIFY(PrivateCups::startQueue(q.name));
            break;
        case Fault::backEndFails:
            // The server gave the job up (its error policy retries none); the queue goes on.
            PrivateCups::setFault(q.folder, QStringLiteral("fail"), false);
            QVERIFY(pressReprint());
            break;
        case Fault::frozenBeforeSending:
            freeze(false);
            QVERIFY(pressReprint());
            break;
        case Fault::removedMidJob:
            PrivateCups::setFault(q.folder, QStringLiteral("hang"), false);
            QVERIFY(PrivateCups::makeQueue(q.name, q.folder, true));
            QVERIFY(pressReprint());
            break;
        }
        QTRY_COMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
        QTRY_VERIFY(notices().isEmpty());
        QTRY_COMPARE(PrintJournal::instance().pendingCount(), 0);
        QTest::qWait(500); // a job left behind by the fault would be out by now
        QCOMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
        QFile pdf(PrivateCups::jobsIn(q.folder).first().path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(ReceiptPdf::read(pdf.readAll()).text.contains(QStringLiteral("PEDIDO #%1 ").arg(order)));
        // The failure reached the screen once for the fault, once more for each reprint into it.
        const int reprintsIntoFault = fault == Fault::disabled ? 1 : 0;
        QCOMPARE(m_log->shown.count(failed(order, q, reason)), 1 + reprintsIntoFault);
        QCOMPARE(m_log->shown.count(waiting(order, q)), fault == Fault::removedMidJob ? 1 : 0);
    }

    void aPrinterThatReportsAFaultIsToldAndPrintsOncePutRight_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("reason");
        QTest::newRow("paper out") << QStringLiteral("media-empty-error") << QStringLiteral("sem papel");
        QTest::newRow("cover open") << QStringLiteral("cover-open-error") << QStringLiteral("tampa aberta");
        QTest::newRow("switched off") << QStringLiteral("offline-report") << QStringLiteral("impressora desligada");
    }
    // The printer itself says what is wrong while it holds the job: told once; once put right the
    // ticket comes out by itself and the notice goes.
    void aPrinterThatReportsAFaultIsToldAndPrintsOncePutRight()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, reason);
        const Queue q = queue(true);
        printers().setValue({q.printer});
        PrivateCups::setReason(q.folder, keyword);
        TestTasks::run(printers().printOrder(faultOrder(610)));
        QTRY_COMPARE(notices(), QStringList{failed(610, q, reason)});
        PrivateCups::setReason(q.folder, {});
        QTRY_COMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
        QTRY_VERIFY(notices().isEmpty());
        QTRY_COMPARE(PrintJournal::instance().pendingCount(), 0);
        QCOMPARE(m_log->shown.filter(q.name), QStringList{failed(610, q, reason)});
    }

    // A job the frozen server already held prints when it resumes: the notice goes by itself and
    // nothing is printed twice.
    void frozenServerResumedFinishesTheJobItHad()
    {
        const Queue q = queue(true);
        printers().setValue({q.printer});
        PrivateCups::setFault(q.folder, QStringLiteral("hang"), true);
        TestTasks::run(printers().printOrder(faultOrder(601)));
        freeze(true);
        QTRY_COMPARE(notices(), QStringList{failed(601, q, QStringLiteral("não responde"))});
        PrivateCups::setFault(q.folder, QStringLiteral("hang"), false);
        freeze(false);
        QTRY_COMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
        QTRY_VERIFY(notices().isEmpty());
        QTRY_COMPARE(PrintJournal::instance().pendingCount(), 0);
        QCOMPARE(m_log->shown.count(failed(601, q, QStringLiteral("não responde"))), 1);
        QCOMPARE(m_log->shown.filter(q.name).size(), 1);
    }

    // Closing the failure notice is the operator's answer: the journal lets the order go.
    void closingTheFailureDismissesIt()
    {
        const Queue q = queue(true);
        printers().setValue({q.printer});
        QVERIFY(PrivateCups::stopQueue(q.name));
        TestTasks::run(printers().printOrder(faultOrder(602)));
        QTRY_COMPARE(notices().size(), 1);
        QCOMPARE(PrintJournal::instance().pendingCount(), 1);
        auto *close = cards().first()->findChild<QAbstractButton *>(QStringLiteral("toastClose"));
        QVERIFY(close);
        close->click();
        QCOMPARE(PrintJournal::instance().pendingCount(), 0);
        QTRY_VERIFY(notices().isEmpty());
    }

    // The order view's reprint of a ticket still held at the printer cancels it first.
    void reprintByHandOfAHeldTicketGivesOne()
    {
        const Queue q = queue(true);
        printers().setValue({q.printer});
        PrivateCups::setFault(q.folder, QStringLiteral("hang"), true);
        TestTasks::run(printers().printOrder(faultOrder(603)));
        QTRY_COMPARE(notices(), QStringList{waiting(603, q)});
        TestTasks::run(printers().printOrderWithPrinter(faultOrder(603), q.printer, false));
        PrivateCups::setFault(q.folder, QStringLiteral("hang"), false);
        QTRY_COMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
        QTRY_VERIFY(notices().isEmpty());
        QTest::qWait(500);
        QCOMPARE(PrivateCups::jobsIn(q.folder).size(), 1);
    }

    // A printer that hangs holds its own line only.
    void aHungPrinterDoesNotHoldTheOthers()
    {
        const Queue hung = queue(true);
        const Queue fine = queue(false);
        auto three = std::make_shared<Impressora>(*hung.printer);
        three->copies = 3;
        printers().setValue({three, fine.printer});
        PrivateCups::setFault(hung.folder, QStringLiteral("hang"), true);
        TestTasks::run(printers().printOrder(faultOrder(604)));
        TestTasks::run(printers().printOrder(faultOrder(605)));
        QTRY_COMPARE(PrivateCups::jobsIn(fine.folder).size(), 2);
        QVERIFY(PrivateCups::jobsIn(hung.folder).isEmpty());
        QTRY_COMPARE(printers().unfinished(), 2); // the hung printer's two tickets
        PrivateCups::setFault(hung.folder, QStringLiteral("hang"), false);
        QTRY_COMPARE(PrivateCups::jobsIn(hung.folder).size(), 6);
        QTRY_COMPARE(printers().unfinished(), 0);
        // Copies of one ticket in order: 604's three, then 605's.
        QStringList order;
        for (const auto &job : PrivateCups::jobsIn(hung.folder)) {
            QFile pdf(job.path);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            order << (ReceiptPdf::read(pdf.readAll()).text.contains(QLatin1String("#604")) ? QStringLiteral("604") : QStringLiteral("605"));
        }
        QCOMPARE(order, QStringList({"604", "604", "604", "605", "605", "605"}));
    }
};

RIDODOR_TEST_MAIN(TestPrintingFaults)
#include "test_printing_faults.moc"
