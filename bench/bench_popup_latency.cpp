// From a new storefront order at ridodor-devserver (its broadcast on the realtime link, loopback)
// until the new-order pop-up is shown in the home page's window: 200 orders one after another,
// each pop-up closed before the next order. The clock starts when the control request that makes
// the devserver store and broadcast the order leaves; it stops at the pop-up's show event.
#include "app_window.h"
#include "controllers/order_intake.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "helpers/app_dialogs.h"
#include "realtime/realtime_client.h"
#include "repositories/global_state.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/screens/home/home_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Notes when the first NewOrderDialog is shown after shownAt was set to -1. Later show events are
// ignored until it is set back, so a second one can't overwrite the time.
class PopupWatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 shownAt = -1;
    // A QPointer turns null when the dialog is deleted, so it can't be left dangling between
    // orders.
    QPointer<NewOrderDialog> dialog;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && shownAt < 0) {
            if (auto *d = qobject_cast<NewOrderDialog *>(watched)) {
                shownAt = clock.nsecsElapsed();
                dialog = d;
            }
        }
        return false;
    }
};

// Runs events until the condition holds, and returns false once the limit has passed. The
// condition is tested first, so one that already holds returns at once. The limit is tested
// between event passes, so a long pass can overrun it.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform choice when the QApplication is built, so it is set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication app(argc, argv);
    constexpr int kOrders = 200;

    DevServerProcess server;
    if (!server.start())
        qFatal("ridodor-devserver did not start");
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toString().toUtf8());
    // Marketplace polls stay out of the way: this is the realtime road.
    qputenv("RIDODOR_IFOOD_URL", "http://127.0.0.1:9/");
    qputenv("RIDODOR_DELIVERYMUCH_URL", "http://127.0.0.1:9/");
    AppWindow::prepareOffline();
    // Set again after prepareOffline(), so the devserver's address holds whatever that call did to
    // the variable.
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toString().toUtf8());
    RealtimeClient::instance().initialize(QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(server.port()),
                                          QStringLiteral("demo"));

    const auto login = server.json("POST", "/api/login", {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
    if (login.status != 200)
        qFatal("sign-in refused: %d", login.status);
    auto user = std::make_shared<User>(User::fromJson(login.json["data"]));
    user->authenticated = true;
    // Turned off before the user is published, so whatever reacts to the new user already finds
    // the flag false.
    for (const auto &p : user->providers)
        p->shouldPoll = false;
    currentUser().setValue(user);
    Setting s = settings().value();
    s.orderPopup = true;
    settings().setValue(s);

    AppWindow window;
    window.navigator->replaceAll(new HomePage());
    if (!waitUntil([] { return RealtimeClient::instance().isConnected(); }, 10000))
        qFatal("realtime link not up");
    // The condition never holds, so this is a plain pause of 300 ms with events running, and the
    // false it returns is expected.
    waitUntil([] { return false; }, 300); // the join's reply

    PopupWatch watch;
    app.installEventFilter(&watch);
    std::vector<double> runs;
    for (int i = 0; i < kOrders; ++i) {
        // Reset before the request goes out, so a pop-up that appears while the request is still
        // waiting for its reply is also caught.
        watch.shownAt = -1;
        watch.dialog = nullptr;
        watch.clock.start();
        const auto created = server.json("POST", "/__control/orders", {{"provider", "storefront"}});
        if (created.status != 201)
            qFatal("control order refused: %d", created.status);
        if (!waitUntil([&] { return watch.shownAt >= 0; }, 5000))
            qFatal("no pop-up for order %d", i);
        // shownAt already counts from this order's clock start, so it needs only the change from
        // nanoseconds to milliseconds.
        runs.push_back(watch.shownAt / 1e6);
        AppDialogs::close(watch.dialog);
        // Waits for the old pop-up to be gone, so the next order is timed against a window without
        // one.
        waitUntil([] { return !orderPopupOpen(); }, 5000);
    }
    std::sort(runs.begin(), runs.end());
    // Needs the sorted list. With 200 runs, 0.5 reads index 100 and 0.95 reads index 190; the cap
    // keeps q = 1 on the last value.
    const auto at = [&](double q) { return runs[std::min(runs.size() - 1, static_cast<size_t>(q * runs.size()))]; };
    std::printf("broadcast to pop-up on screen, %d storefront orders on loopback (goal: p95 < 50 ms)\n", kOrders);
    std::printf("  p50 %.2f ms, p95 %.2f ms, max %.2f ms\n", at(0.5), at(0.95), runs.back());
    return 0;
}
