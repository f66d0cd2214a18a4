// 100 orders printed at once on two printers of the private cupsd, followed until each ticket is
// out of its printer, in two set-ups:
//   both fine:      Cozinha and Balcao
//   one frozen:     a printer whose back end never answers, and Balcao
// For each: the time until the last ticket of the working printer(s) was printed, and the longest
// the interface thread went without running its events (a 1 ms heartbeat's widest gap).
#include "bench_orders.h"
#include "core/run_detached.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "repositories/global_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
ImpressoraPtr configured(const QString &name)
{
    for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
        if (p.name == name) {
            auto printer = std::make_shared<Impressora>();
            printer->printer = p;
            return printer;
        }
    }
    qFatal("the private cupsd has no queue %s", qPrintable(name));
}

bool tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

struct Result {
    qint64 lastTicketNs = -1; // -1: not all out before the run gave up
    qint64 longestStallNs = 0;
    qint64 longestStallEndNs = 0;
    qint64 startNs = 0; // handing the 100 orders over, on the interface thread
};

// Prints `orders` orders on `list` and waits until `watched`'s line has printed all of them.
Result run(QApplication &app, const QList<ImpressoraPtr> &list, const ImpressoraPtr &watched, int orders)
{
    printers().setValue(list);
    QList<Order> batch;
    for (int i = 0; i < orders; ++i)
        batch << benchOrder(3, QString::number(2000 + i));

    Result result;
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastBeat > result.longestStallNs) {
            result.longestStallNs = now - lastBeat;
            result.longestStallEndNs = now;
        }
        lastBeat = now;
    });
    int printed = 0;
    PrinterLine &line = printers().line(watched->printer);
    const auto counting = QObject::connect(&line, &PrinterLine::ticketPrinted, [&] {
        if (++printed == orders) {
            result.lastTicketNs = clock.nsecsElapsed();
            app.quit();
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &app, &QApplication::quit);
    QTimer::singleShot(0, [&] {
        clock.start();
        beat.start(1);
        giveUp.start(60000);
        for (const Order &order : std::as_const(batch))
            runDetached(printers().printOrder(order), QStringLiteral("bench"));
        result.startNs = clock.nsecsElapsed();
    });
    app.exec();
    QObject::disconnect(counting);
    return result;
}

void report(const char *what, const Result &r)
{
    if (r.lastTicketNs < 0)
        std::printf("%s: not all tickets out within 60 s; longest interface stall %.1f ms\n", what, r.longestStallNs / 1e6);
    else
        std::printf("%s: last ticket printed after %.0f ms; longest interface stall %.1f ms (ending %.0f ms in; handing the orders over took %.1f ms)\n",
                    what, r.lastTicketNs / 1e6, r.longestStallNs / 1e6, r.longestStallEndNs / 1e6, r.startNs / 1e6);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qFatal("CUPS_SERVER is not set: run through scripts/bench");
    Setting s = settings().value();
    s.autoPrinter = true;
    settings().setValue(s);
    const int orders = 100;

    const ImpressoraPtr kitchen = configured(QStringLiteral("Cozinha"));
    const ImpressoraPtr counter = configured(QStringLiteral("Balcao"));
    // The working printers' line of the first run is Balcao's; Cozinha has the same load.
    report("100 orders x 2 printers, both fine (Balcao's 100 tickets)", run(app, {kitchen, counter}, counter, orders));

    // A queue whose back end holds every job: the print server answers, the printer never does.
    QTemporaryDir jobs(QDir::tempPath() + QStringLiteral("/bench-print-XXXXXX"));
    const QString folder = jobs.filePath(QStringLiteral("hung"));
    QDir().mkpath(folder);
    QFile::setPermissions(jobs.path(), QFile::permissions(jobs.path()) | QFileDevice::ExeOther | QFileDevice::ExeGroup);
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    QFile(folder + QStringLiteral("/.hang")).open(QIODevice::WriteOnly);
    const QString hungName = QStringLiteral("BenchTravada");
    if (!tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), hungName, QStringLiteral("-E"), QStringLiteral("-v"),
                                          QStringLiteral("capture-fault:") + folder}))
        qFatal("lpadmin could not make the hung queue");
    const ImpressoraPtr hung = configured(hungName);
    report("100 orders x 2 printers, one frozen (the other's 100 tickets)", run(app, {hung, counter}, counter, orders));
    std::printf("  the frozen printer: %d tickets not out, as expected\n", printers().line(hung->printer).unfinished());
    QFile::remove(folder + QStringLiteral("/.hang"));
    tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), hungName});
    return 0;
}
