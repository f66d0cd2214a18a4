// 100 orders printed at once on two printers of the private cupsd: time until the last job has
// reached the server, and the longest the interface thread went without running its events.
#include "bench_orders.h"
#include "core/run_detached.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "repositories/global_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qFatal("CUPS_SERVER is not set: run through scripts/bench");
    const QStringList wanted{QStringLiteral("Cozinha"), QStringLiteral("Balcao")};
    QList<ImpressoraPtr> configured;
    for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
        if (wanted.contains(p.name)) {
            auto printer = std::make_shared<Impressora>();
            printer->printer = p;
            configured << printer;
        }
    }
    if (configured.size() != 2)
        qFatal("the private cupsd must have the queues Cozinha and Balcao");
    printers().setValue(configured);
    Setting s = settings().value();
    s.autoPrinter = true;
    settings().setValue(s);

    // A 1 ms heartbeat on the interface thread: the widest gap between beats is the longest stall.
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestStall = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastBeat);
        lastBeat = now;
    });

    const int orders = 100;
    // The orders exist before the clock starts: reading them is the intake's work, not printing's.
    QList<Order> batch;
    for (int i = 0; i < orders; ++i)
        batch << benchOrder(3, QString::number(2000 + i));
    int done = 0;
    qint64 lastJobAt = 0;
    QTimer::singleShot(0, [&] {
        clock.start();
        beat.start(1);
        for (int i = 0; i < orders; ++i) {
            auto task = [](Order order, int &done, qint64 &lastJobAt, QElapsedTimer &clock) -> QCoro::Task<> {
                co_await printers().printOrder(order);
                lastJobAt = clock.nsecsElapsed();
                if (++done == 100)
                    QCoreApplication::quit();
            };
            runDetached(task(batch[i], done, lastJobAt, clock), QStringLiteral("bench"));
        }
    });
    app.exec();
    std::printf("100 orders x 2 printers (200 jobs): last job accepted by cupsd after %.0f ms; longest interface stall %.1f ms\n",
                lastJobAt / 1e6, longestStall / 1e6);
    return 0;
}
