/*
 * Takes the app through training mode and back, and checks that the simulator behind it keeps its
 * limits. The main test runs the whole App in the test process, with a local server as the store's
 * backend and a private CUPS queue as its printer. It compares the stored file, the backend
 * address and the server's request list around the training to show that the store stayed
 * untouched. The other tests start the simulator program directly, to see it end with its parent
 * and refuse a bad token or parent. initTestCase sets the addresses in the environment before the
 * App is built.
 */
#include "test_registry.h"
#include "controllers/training_session.h"
#include "core/app_paths.h"
#include "core/build_settings.h"
#include "core/timing.h"
#include "core/training_mode.h"
#include "devserver_process.h"
#include "helpers/app_theme.h"
#include "helpers/navigator.h"
#include "helpers/toast_card.h"
#include "main/app_root.h"
#include "main/hand_over.h"
#include "printing/impressoras.h"
#include "private_cups.h"
#include "realtime/realtime_client.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/components/training/training_band.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "views/components/orders/storefront_banner.h"

#include <QTest>
#include <QUuid>

#include <csignal>

namespace {
// Gone, or a zombie nobody reaped yet: either way it serves nothing.
bool processGone(qint64 pid)
{
    // Signal 0 delivers nothing and just tests whether the pid can be signalled. A zombie still
    // passes this test, so its state is read below.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = status.readAll();
    // The state letter follows the command name, which stands in brackets and may hold brackets
    // itself, hence the last one. In "12 (sim) Z 1" the bracket is at 7 and mid(9, 1) gives Z.
    // Without a bracket the answer is false, and the QTRY callers ask again.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}
} // namespace

// One click from the sign-in page into a pretend store on the simulator the app starts itself,
// one click back, and nothing of the real store touched on the way.
class TestE2eTraining : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_real; // the store's real backend
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    // Built inside the test, after initTestCase has set the environment, and reset in
    // cleanupTestCase before the print queue goes away.
    std::unique_ptr<App> m_app;

    // Asked anew each time, because moving between sign-in and home changes the page; a widget
    // kept from before could be gone.
    QWidget *currentPage() const { return m_app->navigator()->currentPage(); }

    QStringList toastTitles() const
    {
        QStringList out;
        for (ToastCard *card : m_app->findChildren<ToastCard *>())
            out << card->title();
        return out;
    }

    QByteArray realStorage() const
    {
        // A missing file reads as empty, so two missing files would compare equal. The test
        // therefore first checks that the text holds theme_mode.
        QFile file(m_env.storagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!TrainingSession::simulatorProgram().isEmpty());
        QVERIFY(m_real.start());
        qputenv("RIDODOR_BACKEND_URL", m_real.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_real.url(QStringLiteral("/ifood/")).toString().toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_real.url(QStringLiteral("/deliverymuch/")).toString().toUtf8());
        qputenv("RIDODOR_REALTIME_URL", QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_real.port()).toUtf8());
        // A secret of the real app that the simulator must not inherit.
        qputenv("RIDODOR_IFOOD_CLIENT_SECRET", "segredo-do-cliente-ifood");
        // Has to follow the qputenv calls, as it passes on the realtime address that BuildSettings
        // gives at this moment.
        RealtimeClient::instance().initialize(BuildSettings::realtimeUrl(), BuildSettings::realtimeKey());
        AppTheme::loadFonts();

        // Ten random hex digits keep the queue name apart from those of other runs. The folder of
        // the captured jobs bears the same name.
        m_queue = QStringLiteral("training%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
    }
    void cleanupTestCase()
    {
        m_app.reset();
        PrivateCups::removeQueue(m_queue);
    }

    void oneClickInOneClickOut()
    {
        // Quick enough for the simulator's guided start, slow enough for the realtime heartbeat.
        Timing::setScale(0.05);
        TestTasks::run(LocalStorage::instance().write(QStringLiteral("theme_mode"), QStringLiteral("light")));
        m_app = std::make_unique<App>();
        m_app->resize(1100, 760);
        m_app->show();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage *>(currentPage()), 20000);
        // What the real store keeps on this computer before training.
        const QByteArray before = realStorage();
        QVERIFY(before.contains("theme_mode"));
        auto *band = m_app->findChild<TrainingBand *>();
        QVERIFY(band);
        QVERIFY(!band->isVisible());
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
        // The start has already talked to the backend, so its request list is emptied just before
        // the click. Whatever is listed later was sent after this point. Dividing by 100 accepts
        // any 2xx status, for example 204.
        QVERIFY(m_real.request("DELETE", QStringLiteral("/__control/requests")).status / 100 == 2);

        auto *link = currentPage()->findChild<QAbstractButton *>(QStringLiteral("loginTraining"));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral("Treinar com pedidos de exemplo"));
        link->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(currentPage()), 30000);
        QVERIFY(TrainingSession::instance().isActive());
        QVERIFY(TrainingMode::active());
        QVERIFY(band->isVisible());
        // The pretend store has no storefront to finish: no "Faltam N passos" banner on its board,
        // even when a status says so.
        storefrontStatus().setValue(StorefrontStatus::fromJson(Json{{"no_ar", false}}));
        // Lets the event loop run so the board can react to the new status. No banner at all
        // passes as well as a hidden one.
        QTest::qWait(20);
        for (auto *banner : currentPage()->findChildren<StorefrontBanner *>())
            QVERIFY(!banner->isVisible());
        QCOMPARE(band->findChild<QLabel *>(QStringLiteral("trainingBandText"))->text(),
                 QStringLiteral("Modo treino — nenhum pedido é real"));
        // Kept now, while the session runs, to check after leaving that this very process is gone.
        const qint64 simulator = TrainingSession::instance().simulatorPid();
        QVERIFY(simulator > 0);
        // It was started with what it needs, not with the app's secrets and real addresses.
        QFile childEnvironment(QStringLiteral("/proc/%1/environ").arg(simulator));
        // Linux shows here the environment the process was started with, as NAME=value entries
        // ended by zero bytes.
        QVERIFY(childEnvironment.open(QIODevice::ReadOnly));
        const QList<QByteArray> inherited = childEnvironment.readAll().split('\0');
        QVERIFY(inherited.contains("RIDODOR_TRAINING_PARENT=" + QByteArray::number(QCoreApplication::applicationPid())));
        for (const QByteArray &entry : inherited) {
            QVERIFY2(!entry.startsWith("RIDODOR_IFOOD_CLIENT_SECRET=") && !entry.startsWith("RIDODOR_BACKEND_URL="),
                     entry.constData());
        }
        QVERIFY(currentUser().value());
        QCOMPARE(currentUser().value()->email, QStringLiteral("marta@cantinadamarta.com.br"));
        QVERIFY(BuildSettings::backendUrl() != m_real.url(QStringLiteral("/api/")).toString());
        QVERIFY(AppPaths::dataFolder().startsWith(m_env.dataDir()));
        QVERIFY(AppPaths::dataFolder().contains(QStringLiteral("/training/")));

        // The guided start: a pretend order pops up by itself; confirmed, it prints with the marks.
        NewOrderDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_app->findChild<NewOrderDialog *>()), 30000);
        auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("orderStatusButton_confirmed"));
        QVERIFY(confirm);
        QPointer<NewOrderDialog> open(dialog);
        confirm->click();
        QTRY_VERIFY_WITH_TIMEOUT(!PrivateCups::jobsIn(m_folder).isEmpty(), 30000);
        const auto job = PrivateCups::jobsIn(m_folder).first();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(job.path).size() > 0, 5000);
        QTest::qWait(500); // the capture back end may still be writing
        QFile pdf(job.path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const ReceiptPdf receipt = ReceiptPdf::read(pdf.readAll());
        const QString mark = QStringLiteral("TREINO — NÃO PREPARAR");
        QVERIFY2(receipt.text.startsWith(mark), qPrintable(receipt.text.left(120)));
        QVERIFY2(receipt.text.endsWith(mark), qPrintable(receipt.text.right(120)));

        // A hand-over link cannot bring a real sign-in into training.
        TestTasks::run(HandOver::onTokenReceived(QStringLiteral("demo-handover-5c1e2a")));
        QTRY_VERIFY(toastTitles().contains(QStringLiteral("Saia do treino para entrar com outra conta")));
        QVERIFY(!device().value().token);
        QVERIFY(TrainingSession::instance().isActive());

        // Nothing reached the real backend while training.
        const auto during = m_real.get(QStringLiteral("/__control/requests"));
        // Asked after the hand-over link, so a request sent because of that link would fail here
        // too.
        QVERIFY2(during.status == 200 && during.json["requests"].empty(), during.body.constData());

        // The way out stays above the pop-ups, which keep coming while the pretend store runs.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findChild<NewOrderDialog *>(), 30000);
        auto *leave = band->findChild<QAbstractButton *>(QStringLiteral("leaveTraining"));
        QVERIFY(leave);
        // mouseClick() delivers straight to the button even if something covers it. childAt()
        // finds the widget a person would hit at the button's centre, in the window's coordinates,
        // so a pop-up lying over the band fails here.
        QCOMPARE(m_app->childAt(leave->mapTo(m_app.get(), leave->rect().center())), leave);
        QTest::mouseClick(leave, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage *>(currentPage()), 30000);
        QVERIFY(!TrainingSession::instance().isActive());
        QVERIFY(!TrainingMode::active());
        QVERIFY(!band->isVisible());
        // A dialog may still exist while waiting to be deleted, but it must not be seen.
        QVERIFY(!m_app->findChild<NewOrderDialog *>() || !m_app->findChild<NewOrderDialog *>()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(processGone(simulator), 10000);
        QCOMPARE(BuildSettings::backendUrl(), m_real.url(QStringLiteral("/api/")).toString());
        QVERIFY(!QFileInfo::exists(m_env.dataDir() + QStringLiteral("/data/") + BuildSettings::appId()
                                   + QStringLiteral("/training")));
        QVERIFY(!currentUser().value());
        QCOMPARE(realStorage(), before);
        // The real start asked the real backend again.
        QTRY_VERIFY(!m_real.get(QStringLiteral("/__control/requests")).json["requests"].empty());
    }

    void simulatorEndsWithItsParent()
    {
        // The app dies without a word (SIGKILL): its simulator must not stay behind.
        QTemporaryDir dir;
        const QString console = dir.filePath(QStringLiteral("console"));
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SIMULATOR"), TrainingSession::simulatorProgram());
        environment.insert(QStringLiteral("CONSOLE"), console);
        // Long enough to be accepted, unlike the three-letter token refused in the last test.
        environment.insert(QStringLiteral("RIDODOR_TRAINING_TOKEN"), QString(64, QLatin1Char('a')));
        shell.setProcessEnvironment(environment);
        // $$ is the shell's own pid, handed over as the parent, and $! the simulator's, printed
        // for the test to read. The simulator's output goes to a file so that the pid is the one
        // thing on the shell's stdout. wait keeps the shell alive until it is killed.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("RIDODOR_TRAINING_PARENT=$$ \"$SIMULATOR\" --port 0 --training >\"$CONSOLE\" 2>&1 & "
                                    "echo $!; wait")});
        QVERIFY(shell.waitForStarted());
        QVERIFY(shell.waitForReadyRead(10000));
        const qint64 pid = shell.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Past its own checks and serving.
        const auto console_ = [&console] {
            QFile file(console);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Waited for before the kill: a simulator that failed on its own would otherwise look like
        // one that followed its parent.
        QTRY_VERIFY_WITH_TIMEOUT(console_().contains("listening on"), 20000);
        QVERIFY(!processGone(pid));
        // On Unix this is SIGKILL, so the shell cannot pass anything on. The simulator has to
        // notice by itself that its parent is gone.
        shell.kill();
        QVERIFY(shell.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 10000);
    }

    void simulatorRefusesToTrainAlone_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("exitCode");
        const QString token(64, QLatin1Char('b'));
        // Each row has one thing wrong. A bad token ends with exit code 2, with the parent
        // correct; a bad parent ends with 1, with a 64-character token. "self" stands for the
        // test's own pid, known only at run time.
        QTest::newRow("no token") << QString() << QStringLiteral("self") << 2;
        QTest::newRow("short token") << QStringLiteral("abc") << QStringLiteral("self") << 2;
        QTest::newRow("not our parent") << token << QStringLiteral("1") << 1;
        QTest::newRow("no parent named") << token << QString() << 1;
    }
    void simulatorRefusesToTrainAlone()
    {
        QFETCH(QString, token);
        QFETCH(QString, parent);
        QFETCH(int, exitCode);
        QProcess simulator;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RIDODOR_TRAINING_TOKEN"), token);
        environment.insert(QStringLiteral("RIDODOR_TRAINING_PARENT"),
                           parent == QLatin1String("self") ? QString::number(QCoreApplication::applicationPid()) : parent);
        simulator.setProcessEnvironment(environment);
        simulator.start(TrainingSession::simulatorProgram(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--training")});
        // A simulator that went on serving would still run after 20 s and fail here, before its
        // exit code is read.
        QVERIFY(simulator.waitForFinished(20000));
        QCOMPARE(simulator.exitCode(), exitCode);
        // The exit code alone does not show that it refused before it began to listen.
        QVERIFY(!simulator.readAllStandardOutput().contains("listening"));
    }
};

RIDODOR_TEST_MAIN(TestE2eTraining)
#include "test_e2e_training.moc"
