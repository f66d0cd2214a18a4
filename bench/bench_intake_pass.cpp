// One event-handling pass with 10 new events over a history of handled ones (0 to 500,000): the
// pass's time, median of several runs. The 10 orders are stored by a minimal HTTP backend on
// loopback in this process, so the figure includes 10 real round trips and the journal writes.
#include "controllers/order_intake.h"
#include "repositories/event_journal.h"
#include "repositories/global_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Answers every request with a new stored order; keeps connections alive.
class BenchBackend : public QObject
{
public:
    BenchBackend()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void onRead(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        for (;;) {
            const int end = buf.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            int length = 0;
            for (const QByteArray &line : buf.left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toInt();
            }
            if (buf.size() < end + 4 + length)
                return;
            buf.remove(0, end + 4 + length);
            const QByteArray body = QStringLiteral(
                R"({"id":%1,"display_id":"%1","status":"created","products":[],"provider_created_at":"2026-12-14T18:55:00Z","order_type":"delivery","is_scheduled":false})")
                                        .arg(++m_next).toUtf8();
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    qint64 m_next = 100000;
};

Event benchEvent(const Provider &provider, int n, bool handled)
{
    Event e;
    e.id = QStringLiteral("ev-%1").arg(n);
    e.orderId = e.id;
    e.provider = provider;
    e.type = EventTypeEnum::created;
    e.payload = Json{{"id", e.id.toStdString()}, {"status", "OPEN"}, {"stage", "WAITING_COMPANY"}};
    e.createdAt = QDateTime::currentDateTimeUtc().addSecs(-n);
    e.handled = handled;
    return e;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication app(argc, argv);
    BenchBackend backend;
    qputenv("RIDODOR_BACKEND_URL", QStringLiteral("http://127.0.0.1:%1/api/").arg(backend.port()).toUtf8());

    auto dm = std::make_shared<Provider>();
    dm->id = 7;
    dm->provider = ProviderEnum::deliverymuch;
    dm->status = ProviderStatusEnum::active;
    auto user = std::make_shared<User>();
    user->id = 1;
    user->apiToken = QStringLiteral("api-token");
    user->authenticated = true;
    user->providers = {dm};
    currentUser().setValue(user);
    Setting s = settings().value();
    s.orderPopup = false; // the pass alone, not the pop-up
    settings().setValue(s);

    OrderIntake intake;
    OrderIntake::Hooks hooks;
    hooks.onScreen = [] { return true; };
    // Its first pass runs over the empty queue at once.
    intake.start(hooks);

    int serial = 0;
    // Two layouts of the queue: as a poll leaves it (sorted newest first, so the new events lead),
    // and the new events scattered among the first 64 (handled events newer than some of them).
    for (const bool scattered : {false, true}) {
        std::printf("handling pass, 10 new events, %s (median of 15; goal < 5 ms, flat)\n",
                    scattered ? "scattered among the first 64" : "first, as a poll sorts them");
        for (int history : {0, 5000, 50000, 500000}) {
            QList<Event> handled;
            handled.reserve(history);
            for (int i = 0; i < history; ++i)
                handled << benchEvent(*dm, ++serial, true);
            std::vector<double> runs;
            for (int rep = 0; rep < 15; ++rep) {
                QList<Event> queue = handled;
                for (int i = 0; i < 10; ++i)
                    queue.insert(scattered ? i * 7 % (queue.size() + 1) : i, benchEvent(*dm, ++serial, false));
                eventsQueue().setValue(std::move(queue));
                ordersQueue().setValue({});
                QEventLoop loop;
                QObject::connect(&intake, &OrderIntake::passFinished, &loop, &QEventLoop::quit);
                QElapsedTimer clock;
                clock.start();
                auto task = intake.handleEvents();
                loop.exec();
                runs.push_back(clock.nsecsElapsed() / 1e6);
                if (ordersQueue().value().size() != 10)
                    qFatal("the pass did not take the 10 new events");
            }
            std::sort(runs.begin(), runs.end());
            std::printf("  history %6d: median %.2f ms, max %.2f ms\n", history, runs[runs.size() / 2], runs.back());
        }
    }
    return 0;
}
