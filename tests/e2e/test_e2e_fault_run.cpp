#include "test_registry.h"
#include "devserver_process.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>

namespace {
// One order of the run as the test knows it: how it was made and how to find it on the board.
struct RunOrder {
    std::string marketplace;
    QString backendId;     // storefront and relayed orders: the backend's id
    QString marketplaceId; // iFood and Delivery Much: the marketplace's id
};

struct BoardRow {
    QString id;
    QString marketplaceId;
    QString status;
    QString displayId;
};
} // namespace

// A busy evening gone wrong, on a shrunk clock: 200 orders over four marketplaces while backend
// calls fail in bursts, the realtime link drops every few seconds and half the iFood polls fail;
// the app is killed once mid-run and started again. Every order ends on the board once; every
// order the operator confirmed is printed once (twice only when its receipt was in flight at the
// kill).
class TestE2eFaultRun : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    QString m_appData;
    std::unique_ptr<QProcess> m_app;
    QByteArray m_out; // what the app said, across both runs
    QByteArray m_pending;
    QList<QByteArray> m_lines;

    static constexpr int kOrders = 200;
    static constexpr int kKillAfter = 90;
    static constexpr const char *kAppScale = "0.1";

    void startApp()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_appData);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_appData + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("RIDODOR_BACKEND_URL"), m_server.url(QStringLiteral("/api/")).toString());
        env.insert(QStringLiteral("RIDODOR_IFOOD_URL"), m_server.url(QStringLiteral("/ifood/")).toString());
        env.insert(QStringLiteral("RIDODOR_DELIVERYMUCH_URL"), m_server.url(QStringLiteral("/deliverymuch/")).toString());
        env.insert(QStringLiteral("RIDODOR_REALTIME_URL"), QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_server.port()));
        env.insert(QStringLiteral("RIDODOR_PATCH_MANIFEST_URL"), QString());
        env.insert(QStringLiteral("RIDODOR_SENTRY_DSN"), QString());
        // Every call in the log, so a failure can show what happened to its order.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ridodor.*.debug=true"));
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(env);
        m_app->setProcessChannelMode(QProcess::SeparateChannels);
        m_app->setReadChannel(QProcess::StandardOutput);
        connect(m_app.get(), &QProcess::readyReadStandardOutput, this, [this] {
            m_pending += m_app->readAllStandardOutput();
            qsizetype nl;
            while ((nl = m_pending.indexOf('\n')) >= 0) {
                m_lines << m_pending.left(nl);
                m_pending.remove(0, nl + 1);
            }
        });
        connect(m_app.get(), &QProcess::readyReadStandardError, this,
                [this] { m_out += m_app->readAllStandardError(); });
        m_app->start(QStringLiteral(RIDODOR_FAULT_APP_BIN), {m_queue, QString::fromLatin1(kAppScale)});
    }

    // What the app logged about this text, across both runs, for a failure's message.
    QString appSaid(const QString &needle) const
    {
        QString out;
        for (const QByteArray &line : m_out.split('\n'))
            if (!needle.isEmpty() && line.contains(needle.toUtf8()))
                out += QLatin1Char('\n') + QString::fromUtf8(line.left(300));
        return out;
    }

    // The app's log from the first line with this text on, for what followed it.
    QString appSaidAfter(const QString &needle, int lines) const
    {
        QString out;
        int left = -1;
        for (const QByteArray &line : m_out.split('\n')) {
            if (left < 0 && line.contains(needle.toUtf8()))
                left = lines;
            if (left-- > 0)
                out += QLatin1Char('\n') + QString::fromUtf8(line.left(200));
        }
        return out;
    }

    bool saidSince(qsizetype from, const QByteArray &line) const
    {
        for (qsizetype i = from; i < m_lines.size(); ++i)
            if (m_lines[i] == line)
                return true;
        return false;
    }

    QList<BoardRow> board()
    {
        const qsizetype from = m_lines.size();
        m_app->write("board\n");
        QList<BoardRow> rows;
        const bool answered = QTest::qWaitFor([&] {
            for (qsizetype i = from; i < m_lines.size(); ++i)
                if (m_lines[i].startsWith("board"))
                    return true;
            return false;
        }, 20000);
        if (!answered)
            return rows;
        QByteArray line;
        for (qsizetype i = from; i < m_lines.size(); ++i)
            if (m_lines[i].startsWith("board"))
                line = m_lines[i].mid(6);
        for (const QString &row : QString::fromUtf8(line).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f.size() == 4)
                rows.append({f[0], f[1], f[2], f[3]});
        }
        return rows;
    }

    QList<Json> storedOrders()
    {
        QList<Json> out;
        for (const Json &o : m_server.get(QStringLiteral("/__control/orders?user_id=1")).json)
            out << o;
        return out;
    }

    // Display number of every receipt printed, in print order.
    QStringList printed() const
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

    // Receipts the killed app had in flight, by display number, from its journal of prints.
    QStringList inFlightAtKill() const
    {
        QFile file(m_appData + QStringLiteral("/br.com.ridodor.desktop/prints-pending.json"));
        QStringList out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const Json doc = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (doc.is_object() && doc.contains("prints"))
            for (const Json &p : doc["prints"])
                out << QString::fromStdString(p.value("display_id", std::string()));
        return out;
    }

    // The seed's waiting iFood work (an order and a dispute nobody here answers) is acknowledged
    // before the run; its Delivery Much document stays and is part of the evening.
    void acknowledgeSeedIfoodEvents()
    {
        QVERIFY(m_server.acknowledgeWaitingIfoodEvents());
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // iFood tokens last as in the product: the app's clock is not shrunk, only its delays.
        QVERIFY(m_server.start({"--time-scale", "0.002", "--token-lifetime", "21600"}));
        m_queue = QStringLiteral("fault%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
        m_appData = m_env.dataDir() + QStringLiteral("/app");
    }
    void cleanupTestCase()
    {
        if (m_app) {
            m_app->kill();
            m_app->waitForFinished();
        }
        // The app's whole log of the last run, next to the test, for reading a failure.
        QFile log(QStringLiteral("fault-run-app.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(m_out + "\n--- said ---\n" + m_lines.join('\n'));
        PrivateCups::removeQueue(m_queue);
    }

    void everyOrderOnceThroughFaultsAndAKill()
    {
        acknowledgeSeedIfoodEvents();
        QSet<QString> confirmedBefore;
        for (const Json &o : storedOrders())
            if (o.value("status", std::string()) == "confirmed")
                confirmedBefore << QString::number(o["id"].get<qint64>());

        startApp();
        QVERIFY2(QTest::qWaitFor([&] { return saidSince(0, "ready"); }, 60000), m_out.right(3000).constData());
        QCOMPARE(m_server.json("PUT", "/__control/faults",
                               {{"backend_burst_period_ms", 4000}, {"backend_burst_length_ms", 700},
                                {"realtime_drop_period_ms", 3000}, {"ifood_poll_failure_every", 2}}).status, 200);

        const std::string marketplaces[] = {"ifood", "storefront", "anotaai", "deliverymuch"};
        QList<RunOrder> made;
        QStringList inFlight;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kOrders; ++i) {
            const std::string &marketplace = marketplaces[i % 4];
            const auto created = m_server.json("POST", "/__control/orders", {{"provider", marketplace}});
            QVERIFY2(created.status == 201, created.body.constData());
            RunOrder order{marketplace, {}, {}};
            if (created.json.contains("order"))
                order.backendId = QString::number(created.json["order"]["id"].get<qint64>());
            else
                order.marketplaceId = QString::fromStdString(created.json["order_id"].get<std::string>());
            made << order;
            if (i + 1 == kKillAfter) {
                // Mid-run, whatever it is doing.
                ::kill(static_cast<pid_t>(m_app->processId()), SIGKILL);
                QVERIFY(m_app->waitForFinished(10000));
                inFlight = inFlightAtKill();
                qInfo() << "killed after" << kKillAfter << "orders; receipts in flight:" << inFlight;
                const qsizetype from = m_lines.size();
                startApp();
                QVERIFY2(QTest::qWaitFor([&] { return saidSince(from, "ready"); }, 60000), m_out.right(3000).constData());
            }
            QTest::qWait(150);
        }
        qInfo() << "orders made in" << clock.elapsed() << "ms; faults:"
                << QString::fromStdString(m_server.get(QStringLiteral("/__control/faults")).json["counts"].dump());
        QVERIFY(m_app->state() == QProcess::Running);

        // The evening calms down: no more faults; the app catches up on its own.
        QCOMPARE(m_server.request("DELETE", QStringLiteral("/__control/faults")).status, 200);
        const auto onBoardOnce = [&](const QList<BoardRow> &rows, QString *missing) {
            for (const RunOrder &o : made) {
                int copies = 0;
                for (const BoardRow &r : rows)
                    copies += (!o.backendId.isEmpty() ? r.id == o.backendId : r.marketplaceId == o.marketplaceId) ? 1 : 0;
                if (copies != 1) {
                    *missing = QStringLiteral("%1 %2 on the board %3 times")
                                   .arg(QString::fromStdString(o.marketplace), o.backendId + o.marketplaceId)
                                   .arg(copies);
                    return false;
                }
            }
            return true;
        };
        QString problem;
        QList<BoardRow> rows;
        const bool settled = QTest::qWaitFor([&] {
            rows = board();
            return onBoardOnce(rows, &problem) && m_server.get(QStringLiteral("/__control/ifood/events")).json.empty();
        }, 120000);
        if (!settled)
            problem += appSaid(problem.section(QLatin1Char(' '), 1, 1));
        QVERIFY2(settled, qPrintable(problem));
        // The operator stops, so what is tallied below stays put; the last confirmations and
        // receipts land.
        const qsizetype beforeRest = m_lines.size();
        m_app->write("rest\n");
        QVERIFY(QTest::qWaitFor([&] { return saidSince(beforeRest, "resting"); }, 20000));
        QTest::qWait(3000);
        rows = board();
        QVERIFY2(onBoardOnce(rows, &problem), qPrintable(problem));
        QSet<QString> ids;
        for (const BoardRow &r : rows) {
            QVERIFY2(!ids.contains(r.id), qPrintable(QStringLiteral("order %1 twice on the board").arg(r.id)));
            ids << r.id;
        }

        // Confirmed during the run: confirmed in the backend now and not before.
        QHash<QString, QString> displayOf;
        QSet<QString> confirmed;
        for (const Json &o : storedOrders()) {
            const QString id = QString::number(o["id"].get<qint64>());
            displayOf.insert(id, QString::fromStdString(o.value("display_id", std::string())));
            if (o.value("status", std::string()) == "confirmed" && !confirmedBefore.contains(id))
                confirmed << id;
        }
        // The operator confirms what pops up; the rest waits on the board. Enough to mean something:
        QVERIFY2(confirmed.size() >= 20, qPrintable(QStringLiteral("only %1 confirmed").arg(confirmed.size())));
        const QStringList receipts = printed();
        QSet<QString> confirmedDisplays;
        for (const QString &id : confirmed) {
            const QString display = displayOf.value(id);
            QVERIFY2(!confirmedDisplays.contains(display), qPrintable(QStringLiteral("display %1 not unique").arg(display)));
            confirmedDisplays << display;
            const int times = receipts.count(display);
            const bool allowedTwice = inFlight.contains(display);
            QVERIFY2(times == 1 || (times == 2 && allowedTwice),
                     qPrintable(QStringLiteral("order %1 (#%2) printed %3 times; %4 receipts, %5 unreadable; operator confirmed it: %6")
                                           .arg(id, display).arg(times).arg(receipts.size()).arg(receipts.count(QString()))
                                           .arg(saidSince(0, "confirm " + id.toUtf8()) ? "yes" : "no")
                                + appSaidAfter(QStringLiteral("/") + id + QStringLiteral("/"), 3)
                                + appSaid(QStringLiteral("ridodor.print"))));
        }
        for (const QString &display : receipts) {
            const QString id = displayOf.key(display);
            QString status;
            for (const Json &o : storedOrders())
                if (QString::number(o["id"].get<qint64>()) == id)
                    status = QString::fromStdString(o.value("status", std::string()));
            QVERIFY2(confirmedDisplays.contains(display),
                     qPrintable(QStringLiteral("#%1 (order %2, now %3 in the backend) printed but not confirmed in the run")
                                    .arg(display, id, status)
                                + appSaid(QStringLiteral("/") + id + QStringLiteral("/")) + appSaid(QStringLiteral(" ") + id)));
        }
        qInfo() << "confirmed" << confirmed.size() << "printed" << receipts.size() << "on the board" << rows.size();
        m_app->kill();
        m_app->waitForFinished();
    }
};

RIDODOR_TEST_MAIN(TestE2eFaultRun)
#include "test_e2e_fault_run.moc"
