// A Delivery Much acceptance through the app's own change-status path (Order::changeStatus, the
// overlay on a real window), against the tests' fake server over loopback sockets, with a
// printer that takes 10 s: the time until the operator has the window back, and when the ticket
// came out. Two kinds of slow printer:
//   frozen  the private cupsd itself stopped (SIGSTOP) for 10 s, so the print call hangs there;
//   hook    the workflow's print hook waits 10 s before it ends.
#include "controllers/order_workflow.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "repositories/global_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <signal.h>

namespace {
// Makes one order's JSON, used both as the order under test and as the fake backend's reply to the
// POST. QString::arg fills every %1 at once, so id 100 gives id 100, display_id "100" and
// provider_order_id "dm-100", which must agree with the PATCH path built in main.
QByteArray benchDmOrder(qint64 id, const char *status)
{
    return QStringLiteral(R"({"id":%1,"display_id":"%1","provider_order_id":"dm-%1","status":"%2",)"
                          R"("provider":{"id":20,"provider":"deliverymuch","status":"active"},)"
                          R"("products":[{"product":{"name":"Pastel","price":"10"},"quantity":1,"unit_price":"10"}],)"
                          R"("provider_created_at":"2026-12-14T18:55:00Z","order_type":"delivery","is_scheduled":false})")
        .arg(id)
        .arg(QLatin1String(status))
        .toUtf8();
}

// Counts finished PDFs by name only; a folder that does not exist yet counts as 0.
int jobsIn(const QString &folder)
{
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

// Times are in milliseconds from the clock restart in `accept`. printedMs keeps its -1 when no
// ticket came out within 30 s.
struct Run {
    double returnedMs = 0;
    double printedMs = -1; // when the ticket was captured (frozen) or the hook ended (hook)
    double longestStallMs = 0;
};
} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is built, so this must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString cupsDir = qEnvironmentVariable("RIDODOR_CUPSD_DIR");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || cupsDir.isEmpty())
        qFatal("CUPS_SERVER and RIDODOR_CUPSD_DIR must name the private cupsd: run through scripts/bench");
    QFile pidFile(cupsDir + QStringLiteral("/cupsd.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        qFatal("no cupsd.pid in %s", qPrintable(cupsDir));
    const pid_t cupsd = static_cast<pid_t>(pidFile.readAll().trimmed().toLongLong());
    const QString capture = cupsDir + QStringLiteral("/jobs/Cozinha");

    FakeHttpServer server;
    if (!server.start())
        qFatal("fake server did not start");
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toUtf8());
    qputenv("RIDODOR_DELIVERYMUCH_URL", server.url(QStringLiteral("/dm/")).toUtf8());
    // The poll right after the move finds nothing new.
    server.onJson("GET", QStringLiteral("/dm/orders"), 200, R"({"docs":[]})");

    QWidget root;
    root.resize(800, 600);
    root.show();
    LoadingOverlay::installOn(&root);

    for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
        if (p.name == QLatin1String("Cozinha")) {
            auto printer = std::make_shared<Impressora>();
            printer->printer = p;
            printers().setValue({printer});
        }
    }
    if (printers().value().isEmpty())
        qFatal("the private cupsd must have the queue Cozinha");
    Setting s = settings().value();
    s.autoPrinter = true;
    settings().setValue(s);

    // Id 20 and the deliverymuch kind repeat the provider block in benchDmOrder, so the order and
    // the signed-in user speak of the same provider.
    auto dm = std::make_shared<Provider>();
    dm->id = 20;
    dm->provider = ProviderEnum::deliverymuch;
    dm->status = ProviderStatusEnum::active;
    dm->token = QStringLiteral("dm-token");
    dm->shouldPoll = true;
    auto user = std::make_shared<User>();
    user->id = 1;
    user->apiToken = QStringLiteral("api-token");
    user->authenticated = true;
    user->providers = {dm};
    currentUser().setValue(user);

    // A 1 ms heartbeat on the interface thread: the widest gap between beats is the longest stall.
    QElapsedTimer clock;
    // lastBeat and longestStall are nanoseconds on `clock`, and must be reset whenever it
    // restarts.
    qint64 lastBeat = 0;
    qint64 longestStall = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        // Beats seen at 5 ms and then at 45 ms record a stall of 40 ms.
        const qint64 now = clock.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastBeat);
        lastBeat = now;
    });

    const int rounds = 3;
    QList<Run> frozen, hooked;
    qint64 nextId = 100;

    // One acceptance; `printed` is polled until the ticket is out (or 30 s).
    auto accept = [&](bool freeze) -> QCoro::Task<Run> {
        // A fresh id for each run keeps its route and its order apart from earlier ones: 100 to
        // 102 for the frozen rounds, 103 to 105 for the hooked ones.
        const qint64 id = nextId++;
        const QByteArray path = "/dm/orders/dm-" + QByteArray::number(id) + "/accept";
        server.on("PATCH", QString::fromLatin1(path), {204, {}});
        server.onJson("POST", QStringLiteral("/api/orders"), 200, benchDmOrder(id, "confirmed"));
        Order order = Order::fromJson(Json::parse(benchDmOrder(id, "created").toStdString()));
        ordersQueue().replaceOrAppend(order);

        // The hook writes to these locals through references, so this coroutine's frame has to
        // outlive it. The polling loop below holds the frame until the hook has ended, or until 30
        // s, well past the hook's 10 s.
        bool hookEnded = false;
        qint64 hookEndedAt = 0;
        if (!freeze) {
            OrderWorkflow::setPrint([&hookEnded, &hookEndedAt, &clock](Order) -> QCoro::Task<> {
                co_await sleepFor(std::chrono::seconds(10));
                hookEndedAt = clock.nsecsElapsed();
                hookEnded = true;
            });
        } else {
            OrderWorkflow::setPrint({});
        }
        // Tickets of earlier rounds stay in the folder, so a run looks for a count above this one:
        // with 2 PDFs there already, the third marks its ticket.
        const int jobsBefore = jobsIn(capture);
        // Nothing returns to the event loop between these resets and the start of the beat, so no
        // beat can mix the old clock with the new one.
        longestStall = 0;
        clock.restart();
        lastBeat = 0;
        beat.start(1);
        if (freeze) {
            ::kill(cupsd, SIGSTOP);
            // The wake-up is a timer on this same thread: it fires while the coroutine is
            // suspended in changeStatus, and it needs the event loop to be running by then.
            QTimer::singleShot(10000, [cupsd] { ::kill(cupsd, SIGCONT); });
        }
        const bool moved = co_await order.changeStatus(OrderStatusEnum::confirmed);
        Run run;
        run.returnedMs = clock.nsecsElapsed() / 1e6;
        // Taken before the wait for the ticket, so later stalls do not count towards the
        // operator's wait.
        run.longestStallMs = longestStall / 1e6;
        if (!moved)
            qFatal("the acceptance failed");
        // The 30 s run from the clock restart, not from the moment changeStatus came back.
        while (clock.elapsed() < 30000) {
            // The frozen case is seen by polling, so its time can be a poll step of about 20 ms
            // late; the hook case uses the time the hook noted itself.
            if (freeze ? jobsIn(capture) > jobsBefore : hookEnded) {
                run.printedMs = (freeze ? clock.nsecsElapsed() : hookEndedAt) / 1e6;
                break;
            }
            co_await sleepFor(std::chrono::milliseconds(20));
        }
        beat.stop();
        co_return run;
    };

    // Started from inside app.exec(), because the quit() that ends the rounds only works on a
    // running event loop.
    QTimer::singleShot(0, [&] {
        // The lambda captures nothing and takes parameters instead: the lambda object is a
        // temporary that dies at the end of this statement, while parameters live in the coroutine
        // frame. The copy of `accept` there keeps its captures alive across each co_await, and the
        // lists belong to main, which waits in app.exec().
        runDetached([](auto accept, QList<Run> &frozen, QList<Run> &hooked, int rounds) -> QCoro::Task<> {
            for (int i = 0; i < rounds; ++i)
                frozen << co_await accept(true);
            // Rounds run strictly one after another, since they share the clock, the heartbeat and
            // the print hook.
            for (int i = 0; i < rounds; ++i)
                hooked << co_await accept(false);
            QCoreApplication::quit();
        }(accept, frozen, hooked, rounds),
                    QStringLiteral("bench"));
    });
    app.exec();

    // The worst figure is over the return times only; a ticket that never came out shows as -1.
    auto report = [](const char *what, const QList<Run> &runs) {
        double worst = 0;
        for (const Run &r : runs)
            worst = std::max(worst, r.returnedMs);
        std::printf("Delivery Much acceptance, printer %s: control back after", what);
        for (const Run &r : runs)
            std::printf(" %.1f", r.returnedMs);
        std::printf(" ms (worst %.1f ms; goal < 200 ms); ticket out after", worst);
        for (const Run &r : runs)
            std::printf(" %.0f", r.printedMs);
        std::printf(" ms; longest interface stall until control came back");
        for (const Run &r : runs)
            std::printf(" %.1f", r.longestStallMs);
        std::printf(" ms\n");
    };
    report("frozen 10 s (cupsd stopped)", frozen);
    report("hook waiting 10 s", hooked);
    return 0;
}
