// The orders report's PDF export with 1,000 and 10,000 rows, on the offscreen platform, through
// the real export (worker thread, save dialog accepted at once, QSaveFile):
// - time from "Exportar" to the file written (goal for 10,000: under 10 s);
// - the longest gap between ticks of a 5 ms timer on the interface thread meanwhile (goal: no
//   gap over 50 ms);
// - resident memory: growth at the peak and after, for both sizes, to see that it follows the
//   rows and the PDF's own bytes and nothing more.
#include "app_window.h"
#include "controllers/report_controller.h"
#include "core/run_detached.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {
qint64 benchPdfResidentKb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QList<OrderReport> benchPdfOrders(int count)
{
    static const char *names[] = {"Ana Beatriz Souza", "Carlos Eduardo Lima", "Fernanda Ribeiro", "João Pedro Alves",
                                  "Mariana Costa de Albuquerque Fontes", "Rafael Nogueira"};
    std::mt19937 rng(3);
    QList<OrderReport> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double total = (1500 + rng() % 20000) / 100.0;
        out << OrderReport::fromJson(Json{{"id", i},
                                          {"display_id", std::to_string(100000 + i)},
                                          {"customer", {{"name", names[i % 6]}}},
                                          {"merchant_name", "Cantina da Marta"},
                                          {"provider_order_id", std::to_string(i)},
                                          {"provider", {{"id", 11}, {"provider", "ifood"}, {"status", "active"}}},
                                          {"status", i % 9 ? "concluded" : "cancelled"},
                                          {"sub_total", total - 6.9},
                                          {"delivery_fee", 6.9},
                                          {"total", total},
                                          {"payment_method_description", "Pix (pago online)"},
                                          {"provider_created_at", "2025-03-10T19:30:00Z"},
                                          {"order_type", "delivery"}});
    }
    return out;
}

struct BenchPdfRun {
    double ms = 0;
    double longestGapMs = 0;
    qint64 peakKb = 0;
    qint64 afterKb = 0;
    qint64 rowsKb = 0;
    qint64 fileBytes = 0;
};

BenchPdfRun benchPdfOnce(int rows)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("relatorio.pdf"));
    AppWindow window;
    const qint64 base = benchPdfResidentKb();
    ReportController controller;
    controller.setPreviewOrders(benchPdfOrders(rows), false);
    BenchPdfRun run;
    run.rowsKb = benchPdfResidentKb() - base;
    const qint64 start = benchPdfResidentKb();

    // The dialog is accepted the moment it shows: what is measured is the building and the writing.
    QTimer accept;
    accept.setInterval(1);
    QObject::connect(&accept, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                d->selectFile(target);
                static_cast<QDialog *>(d)->accept();
            }
    });
    accept.start();
    QElapsedTimer tick;
    QElapsedTimer clock;
    bool done = false;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestGapMs = std::max(run.longestGapMs, tick.nsecsElapsed() / 1e6);
        tick.restart();
        run.peakKb = std::max(run.peakKb, benchPdfResidentKb() - start);
    });
    clock.start();
    tick.start();
    ticker.start();
    auto exporting = [](ReportController *c, QWidget *where, bool *finished) -> QCoro::Task<> {
        ReportFilters f;
        f.startDate = QDate(2025, 3, 1);
        f.endDate = QDate(2025, 3, 31);
        co_await c->exportOrdersPdf(f, where);
        *finished = true;
    };
    runDetached(exporting(&controller, window.root.get(), &done), QStringLiteral("bench"));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    run.ms = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    run.afterKb = benchPdfResidentKb() - start;
    // The dialog may keep its suggested name: the PDF is whatever landed in the folder.
    for (const QFileInfo &file : QDir(dir.path()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        run.fileBytes += file.size();
    return run;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppWindow::prepareOffline();
    benchPdfOnce(200); // warm-up: fonts and the dialog
    std::printf("bench_report_pdf (export through the save dialog, offscreen)\n");
    for (int rows : {1000, 10000}) {
        const BenchPdfRun r = benchPdfOnce(rows);
        std::printf("  %6d rows: %8.1f ms, longest interface gap %.1f ms, file %lld KB\n", rows, r.ms, r.longestGapMs,
                    (long long)(r.fileBytes / 1024));
        std::printf("               resident: rows +%lld KB, peak during export +%lld KB, after +%lld KB\n",
                    (long long)r.rowsKb, (long long)r.peakKb, (long long)r.afterKb);
        if (rows == 10000)
            std::printf("  goals for 10,000: under 10 s %s, no gap over 50 ms %s\n", r.ms < 10000 ? "ok" : "MISSED",
                        r.longestGapMs <= 50 ? "ok" : "MISSED");
    }
    return 0;
}
