// Time to build the kitchen ticket PDF bytes on an 80 mm and a 57 mm roll, for 20 and 200 items
// with options and sub-options.
#include "bench_orders.h"
#include "printing/kitchen_ticket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Times only the build; the check for an empty PDF comes after the clock is read. `runs` must be
// at least 1, and an odd number gives a true middle value: 101 runs take index 50, 21 runs index
// 10.
double medianMs(const Order &order, const Impressora &printer, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const ReceiptPdfResult result = KitchenTicket::build(order, printer);
        times << timer.nsecsElapsed() / 1e6;
        if (result.pdf.isEmpty())
            qFatal("empty ticket: %s", qPrintable(result.error));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The fonts are loaded before any ticket is built; an empty error text means success.
    if (const QString error = ReceiptLayout::loadFonts(); !error.isEmpty())
        qFatal("%s", qPrintable(error));
    Impressora printer;
    printer.printer.name = QStringLiteral("Cozinha");
    printer.ticket = TicketKind::kitchen;
    for (const PageFormat &format : {PageFormat::roll80(), PageFormat::roll57()}) {
        printer.pageFormat = format;
        // Repeated for each roll width, with its result dropped, so first-use costs stay out of
        // the timed runs.
        KitchenTicket::build(benchOrder(20), printer); // warm the font caches
        for (const int items : {20, 200}) {
            const Order order = benchOrder(items);
            const int runs = items <= 20 ? 101 : 21;
            const double ms = medianMs(order, printer, runs);
            // The byte count comes from one more build, outside the timing. The per-item figure is
            // the median divided by the items, so 4 ms for 20 items prints 0.200.
            std::printf("kitchen ticket %s, %3d items: median %.2f ms over %d runs (%.3f ms per item), %lld bytes\n",
                        qPrintable(pageFormatToString(format)), items, ms, runs, ms / items,
                        static_cast<long long>(KitchenTicket::build(order, printer).pdf.size()));
        }
    }
    return 0;
}
