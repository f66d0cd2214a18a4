// Time to build the receipt PDF bytes on an 80 mm roll, for 20 and 200 items with options.
#include "bench_orders.h"
#include "printing/order_receipt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Builds the same receipt many times in one process and takes the middle time, so a few slow runs
// do not move the figure. The fonts must load before the first build; each clock reading is taken
// before the check for an empty PDF, which ends the program.
double medianMs(const Order &order, const Impressora &printer, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto result = OrderReceipt::build(order, printer);
        times << timer.nsecsElapsed() / 1e6;
        if (result.pdf.isEmpty())
            qFatal("empty receipt: %s", qPrintable(result.error));
    }
    std::sort(times.begin(), times.end());
    // Both run counts are odd, so this is the true middle value: index 50 of 101 runs, or 10 of
    // 21. A count of 0 would index an empty list.
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const QString error = OrderReceipt::loadFonts(); !error.isEmpty())
        qFatal("%s", qPrintable(error));
    Impressora printer;
    printer.printer.name = QStringLiteral("Cozinha");
    printer.pageFormat = PageFormat::roll80();
    OrderReceipt::build(benchOrder(20), printer); // warm the font caches
    for (const int items : {20, 200}) {
        const Order order = benchOrder(items);
        const int runs = items <= 20 ? 101 : 21;
        const double ms = medianMs(order, printer, runs);
        std::printf("receipt 80mm, %3d items: median %.2f ms over %d runs (%.3f ms per item), %lld bytes\n", items, ms, runs,
                    ms / items, static_cast<long long>(OrderReceipt::build(order, printer).pdf.size()));
    }
    return 0;
}
