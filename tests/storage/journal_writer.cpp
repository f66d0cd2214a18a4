// Helper of test_event_journal: journals events for a user as the intake would after a poll, and
// says so on stdout after each add returned, so the test can kill it at any moment.
//   journal_writer USER_ID COUNT [--then-wait]
// Without --then-wait it keeps adding (COUNT per batch) until killed.
#include "repositories/event_journal.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const qint64 userId = args[1].toLongLong();
    const int count = args[2].toInt();
    const bool thenWait = args.contains(QStringLiteral("--then-wait"));

    EventJournal journal(userId);
    Provider provider;
    provider.id = 7;
    provider.provider = ProviderEnum::ifood;
    for (int batch = 0;; ++batch) {
        QList<Event> events;
        for (int i = 0; i < count; ++i) {
            Event e;
            e.id = QStringLiteral("evt-%1-%2").arg(batch).arg(i);
            e.orderId = QStringLiteral("order-%1-%2").arg(batch).arg(i);
            e.provider = provider;
            e.type = EventTypeEnum::created;
            e.createdAt = QDateTime::currentDateTimeUtc();
            e.payload = Json{{"id", e.id.toStdString()}, {"code", "PLC"}, {"orderId", e.orderId.toStdString()}};
            events.append(e);
        }
        if (!journal.add(events))
            return 3;
        for (const Event &e : events)
            std::printf("added %s\n", qPrintable(e.id));
        std::fflush(stdout);
        if (thenWait) {
            std::printf("waiting\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(60);
        }
    }
}
