// The orders report against ridodor-devserver: the client fetches every page (50 orders each)
// and shows the table, for 2,000 and for 20,000 orders. Time from "Gerar relatório" to the
// table's first frame, and the ratio between the two (goal: at most 11, i.e. linear).
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/report_controller.h"
#include "devserver_process.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/reports/report_table.h"
#include "views/screens/reports/report_orders_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {
// Measures how report time and resident memory grow with the number of orders. Each run has the
// server generate a history, opens a fresh window with the report screen, generates the report and
// pumps events until the controller stops loading. main needs the server's address and a signed-in
// user in place before the first run, discards a warm-up run of 500 orders, then alternates the
// two sizes and keeps the fastest of each.
qint64 benchFetchResidentKb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // statm counts in pages, so with 4096-byte pages each one adds 4 KB. If the file cannot be
    // opened or parsed, the result is 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct BenchFetchRun {
    double ms = 0;
    int orders = 0;
    int pages = 0;
    qint64 rssKb = 0;
};

BenchFetchRun benchFetchOnce(DevServerProcess &server, int count)
{
    const auto made = server.json("POST", "/__control/reports/history", Json{{"count", count}, {"days", 90}, {"seed", 11}});
    if (made.status != 200)
        qFatal("history not generated: %d", made.status);
    ControllersManager::resetAll();
    AppWindow window(QSize(1280, 820));
    auto *page = new ReportOrdersScreen(nullptr, true);
    window.navigator->push(page);
    QTest::qWait(50);
    const QDate today = QDate::currentDate();
    // The history spans 90 days, so 95 leaves a margin, but the start never goes before 1 January
    // 2025. On 1 March 2025, 95 days back is 26 November 2024, so 1 January 2025 is used.
    page->startField()->setDate(today.addDays(-95) < QDate(2025, 1, 1) ? QDate(2025, 1, 1) : today.addDays(-95));
    page->endField()->setDate(today);
    // Taken once the window and screen exist, so the difference covers the fetch and the table,
    // not the interface itself.
    const qint64 before = benchFetchResidentKb();
    QElapsedTimer clock;
    clock.start();
    if (!page->generate())
        qFatal("form refused");
    auto controller = ReportController::instance();
    // The fetch advances through this thread's event loop, so waiting without processing events
    // would never see loading end.
    while (controller->loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The table on screen: one frame painted.
    page->table()->viewport()->repaint();
    BenchFetchRun run;
    // repaint() paints before it returns, whereas update() would only queue the paint, so the
    // first frame is inside this time.
    run.ms = clock.nsecsElapsed() / 1e6;
    run.orders = controller->orders().size();
    run.pages = controller->pagesFetched();
    run.rssKb = benchFetchResidentKb() - before;
    if (controller->incomplete())
        std::printf("  (the report came back incomplete)\n");
    return run;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevServerProcess server;
    if (!server.start({}))
        qFatal("devserver did not start");
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toString().toUtf8());
    AppWindow::prepareOffline();
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toString().toUtf8());
    const QString token = server.ownerToken();
    auto user = std::make_shared<User>(User::fromJson(Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                                                           {"api_token", token.toStdString()}, {"role", "user"}}));
    user->authenticated = true;
    currentUser().setValue(user);

    benchFetchOnce(server, 500); // warm-up: fonts, styles, connections
    BenchFetchRun small, large;
    for (int i = 0; i < 3; ++i) {
        const BenchFetchRun s = benchFetchOnce(server, 2000);
        const BenchFetchRun l = benchFetchOnce(server, 20000);
        // The first pass must always be stored: ms starts at 0, which no real time could beat. The
        // whole run is copied, so the memory figure belongs to the fastest run and is not the
        // smallest seen.
        if (i == 0 || s.ms < small.ms)
            small = s;
        if (i == 0 || l.ms < large.ms)
            large = l;
    }
    std::printf("bench_report_fetch (best of 3, fetch every page + first frame of the table)\n");
    std::printf("  %6d orders: %8.1f ms  (%d pages, resident +%lld KB)\n", small.orders, small.ms, small.pages,
                (long long)small.rssKb);
    std::printf("  %6d orders: %8.1f ms  (%d pages, resident +%lld KB)\n", large.orders, large.ms, large.pages,
                (long long)large.rssKb);
    const double ratio = large.ms / std::max(0.001, small.ms);
    std::printf("  ratio 20,000 / 2,000: %.2f  (goal <= 11) %s\n", ratio, ratio <= 11 ? "ok" : "OVER GOAL");
    return 0;
}
