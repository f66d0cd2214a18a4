// Time to build the paper documents' PDF bytes: the full receipt on an 80 mm roll, and the
// kitchen ticket on an 80 mm and a 57 mm roll, for 20 and 200 items with options and sub-options.
#include "bench_orders.h"
#include "printing/kitchen_ticket.h"
#include "printing/order_receipt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
using Build = ReceiptPdfResult (*)(const Order &, const Impressora &, bool);

// Returns the middle of the sorted times, so a few slow runs don't shift the figure. runs must be
// at least 1 and is best odd: with 101 runs the index is 50, which has 50 times on either side.
double medianMs(Build build, const Order &order, const Impressora &printer, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto result = build(order, printer, false);
        // The clock is read before the emptiness check, so neither that check nor freeing the
        // result is counted.
        times << timer.nsecsElapsed() / 1e6;
        if (result.pdf.isEmpty())
            qFatal("empty document: %s", qPrintable(result.error));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *what, Build build, const Impressora &printer)
{
    build(benchOrder(20), printer, false); // warm the font caches
    for (const int items : {20, 200}) {
        const Order order = benchOrder(items);
        // The ten times larger order gets fewer runs to keep the total time down; both counts are
        // odd, so the median is a run that was really measured.
        const int runs = items <= 20 ? 101 : 21;
        const double ms = medianMs(build, order, printer, runs);
        std::printf("%s %s, %3d items: median %.2f ms over %d runs (%.3f ms per item), %lld bytes\n", what,
                    qPrintable(pageFormatToString(printer.pageFormat)), items, ms, runs, ms / items,
                    static_cast<long long>(build(order, printer, false).pdf.size()));
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const QString error = OrderReceipt::loadFonts(); !error.isEmpty())
        qFatal("%s", qPrintable(error));
    Impressora printer;
    printer.printer.name = QStringLiteral("Cozinha");
    printer.pageFormat = PageFormat::roll80();
    report("receipt", &OrderReceipt::build, printer);
    // The same printer is changed step by step, so the kitchen ticket setting also holds for the
    // 57 mm run below.
    printer.ticket = TicketKind::kitchen;
    report("kitchen ticket", &KitchenTicket::build, printer);
    printer.pageFormat = PageFormat::roll57();
    report("kitchen ticket", &KitchenTicket::build, printer);
    return 0;
}
