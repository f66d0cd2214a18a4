// The orders board at scale, on the offscreen platform:
// - one changed order published until its card is repainted, with 20 and with 2,000 live orders
//   (median and 95th percentile of 200 changes; goal: 2,000 at most 2x of 20, and under 8 ms);
// - the board first shown with 2,000 orders: time from building the page to its first frame on
//   screen, and the resident memory that added (goal: under 300 ms, under 60 MB).
#include "helpers/app_theme.h"
#include "repositories/global_state.h"
#include "views/components/orders/order_card.h"
#include "views/screens/orders/order_board.h"
#include "views/screens/orders/order_card_list.h"
#include "views/screens/orders/order_column_view.h"
#include "views/screens/orders/order_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
// `count` live orders over five statuses, each read through the real record.
QList<Order> benchBoardQueue(int count)
{
    // Picked with i % 5, so 20 orders give four of each status and 2,000 give 400 of each.
    static const char *const statuses[] = {"created", "confirmed", "finishing_preparation", "dispatched", "concluded"};
    static const char *const providers[] = {"ifood", "deliverymuch", "anotaai", "aipede"};
    QList<Order> orders;
    orders.reserve(count);
    for (int i = 0; i < count; ++i) {
        Json json = Json::parse(R"({"status":"created","provider_created_at":"2026-12-14T19:00:00Z","order_type":"delivery",
            "is_scheduled":false,"total":"57.90","sub_total":"50.90","delivery_fee":"7","can_change_status":true,
            "merchant_name":"Loja Centro","customer":{"name":"Cliente de Teste","phone":"(16) 99999-0000"},"products":[]})");
        // Ids run from 1 to count without repeats; main later looks a card up by this id.
        json["id"] = i + 1;
        json["display_id"] = std::to_string(1000 + i);
        json["status"] = statuses[i % 5];
        // Orders whose index divides by three carry no provider: i = 0, 3 and 6 have none, while i
        // = 1 gets id 2 and "deliverymuch".
        if (i % 3 != 0)
            json["provider"] = Json{{"id", i % 4 + 1}, {"provider", providers[i % 4]}, {"status", "active"}};
        orders.append(Order::fromJson(json));
    }
    return orders;
}

// Resident memory of this process in KB, taken from the second field of statm, which counts pages.
// With 4,096-byte pages each counts as 4 KB, so 10,000 pages give 40,000. Gives 0 if the file
// can't be opened or read.
qint64 residentKb()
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

// Notes the first paint of a widget or anything inside it.
class BenchPaintWatch : public QObject
{
public:
    // Null switches the watch off. It must be cleared or moved before the widget dies, because the
    // filter compares against it and calls isAncestorOf on it at paint events.
    QWidget *target = nullptr;
    bool painted = false;
    // Filtering on the application object shows this watch the events of all widgets, so the
    // QApplication must exist first.
    BenchPaintWatch() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the widget handles the event, so painted turns true just ahead of
        // the drawing. waitForPaint looks at the flag after processEvents returns, when that paint
        // has been carried out.
        if (event->type() == QEvent::Paint && target && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == target || target->isAncestorOf(w))
                painted = true;
        }
        // False lets the event go on to its widget; true would swallow the paint.
        return false;
    }
};

// A window holding one orders screen. The root owns the layout and the screen as its children, so
// both go when the struct goes out of scope and the raw pointer is valid just as long.
struct BenchWindow {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    OrderScreen *screen = nullptr;
    BenchWindow()
    {
        root->resize(1400, 860);
        auto *layout = new QVBoxLayout(root.get());
        screen = new OrderScreen(root.get(), false);
        layout->addWidget(screen);
    }
};

// Spins without sleeping, so no idle wait is added to the measured time. There is no time limit:
// the caller must clear painted before causing the change, and the change must lead to a paint of
// the target.
void waitForPaint(BenchPaintWatch &watch)
{
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Value at the nearest rank, sorted in a copy so the caller's order stays. For 200 values, p =
// 0.95 gives 0.95 * 199 + 0.5 = 189.55, so index 189. The list must not be empty, since size() - 1
// would wrap round.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}
} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication is built, which is when Qt chooses its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    AppTheme::apply(false);
    BenchPaintWatch watch;

    {
        // Warm the fonts, styles and icon caches once, as the app has by the time orders arrive.
        ordersQueue().setValue(benchBoardQueue(20));
        BenchWindow warm;
        watch.target = warm.root.get();
        watch.painted = false;
        warm.root->show();
        waitForPaint(watch);
        // The window is destroyed at the end of this block, so the watch lets go of it first.
        watch.target = nullptr;
    }
    ordersQueue().setValue({});
    QCoreApplication::processEvents();

    std::printf("board first shown with 2,000 live orders (goal < 300 ms, < 60 MB)\n");
    {
        ordersQueue().setValue(benchBoardQueue(2000));
        // Handles what publishing the list queued, so it falls outside both the clock and the
        // first memory reading.
        QCoreApplication::processEvents();
        const qint64 before = residentKb();
        QElapsedTimer clock;
        clock.start();
        BenchWindow window;
        watch.target = window.root.get();
        watch.painted = false;
        window.root->show();
        waitForPaint(watch);
        const double ms = clock.nsecsElapsed() / 1e6;
        // Work left over from the first frame counts towards the memory but not towards the time.
        QCoreApplication::processEvents();
        const qint64 after = residentKb();
        std::printf("  time to first frame: %.1f ms\n  memory added: %.1f MB\n", ms, (after - before) / 1024.0);
        watch.target = nullptr;
    }

    std::printf("one changed order published until its card is repainted (200 changes; goal: 2,000 <= 2x 20, < 8 ms)\n");
    // Filled by the pass with 20 orders, which must come first because the larger pass divides by
    // it.
    double medianSmall = 0;
    for (int count : {20, 2000}) {
        // For reference: the queue publishing the changed list with no board listening.
        {
            ordersQueue().setValue(benchBoardQueue(count));
            // Index 6 is a confirmed order, as 6 % 5 = 1.
            Order order = ordersQueue().value().at(6);
            std::vector<double> publish;
            for (int rep = 0; rep < 200; ++rep) {
                // Runs through 50 to 56 and starts over, so no two publishes in a row carry the
                // same total.
                order.total = 50 + rep % 7;
                QElapsedTimer clock;
                clock.start();
                ordersQueue().replaceOrAppend(order);
                publish.push_back(clock.nsecsElapsed() / 1e6);
            }
            std::printf("  %5d orders: publishing alone, no board: median %.2f ms\n", count, percentile(publish, 0.5));
        }
        // Starts from a fresh list, since the loop above left a changed total in the queue.
        ordersQueue().setValue(benchBoardQueue(count));
        BenchWindow window;
        watch.target = window.root.get();
        watch.painted = false;
        window.root->show();
        waitForPaint(watch);
        OrderColumnView *confirmed = window.screen->board()->columns().at(1);
        Order order = confirmed->cardList()->orders().at(1);
        // This pointer is kept for all 200 changes, so the measurement relies on the board
        // updating the same card widget instead of building a new one.
        OrderCard *card = confirmed->cardList()->cardFor(*order.id);
        std::vector<double> runs;
        for (int rep = 0; rep < 200; ++rep) {
            // Gives 50.25, 51.50, 52.25 and so on, different from the total before it each time. A
            // repeated total could leave the card with nothing to repaint, and waitForPaint would
            // not return.
            order.total = 50 + rep % 7 + (rep % 2 ? 0.5 : 0.25);
            watch.target = card;
            watch.painted = false;
            QElapsedTimer clock;
            clock.start();
            ordersQueue().replaceOrAppend(order);
            waitForPaint(watch);
            runs.push_back(clock.nsecsElapsed() / 1e6);
        }
        // The card dies with the window at the end of this pass.
        watch.target = nullptr;
        const double median = percentile(runs, 0.5);
        if (count == 20)
            medianSmall = median;
        std::printf("  %5d orders: median %.2f ms, p95 %.2f ms", count, median, percentile(runs, 0.95));
        if (count != 20)
            std::printf(" (%.2fx of 20)", median / medianSmall);
        std::printf("\n");
    }
    return 0;
}
