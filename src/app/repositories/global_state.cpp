/*
 * Holds the values shared across the process behind accessors, each returning a reference to one
 * object made on its first call. The notifiers are allocated and never deleted, so no destructor
 * of theirs runs at exit. The sign-out reset works through the same accessors, so listeners are
 * told through the usual setValue.
 */
#include "global_state.h"

Notifier<std::shared_ptr<User>> &currentUser()
{
    static auto *n = new Notifier<std::shared_ptr<User>>();
    return *n;
}

Notifier<Setting> &settings()
{
    static auto *n = new Notifier<Setting>();
    return *n;
}

Notifier<Device> &device()
{
    static auto *n = new Notifier<Device>();
    return *n;
}

void setDeviceToken(const std::optional<QString> &token)
{
    // Changes a copy and sets it whole, so the other fields are kept and listeners hear of the
    // change.
    Device d = device().value();
    d.token = token;
    device().setValue(d);
}

Notifier<std::optional<StorefrontStatus>> &storefrontStatus()
{
    static auto *n = new Notifier<std::optional<StorefrontStatus>>();
    return *n;
}

Notifier<ThemeMode> &themeMode()
{
    static auto *n = new Notifier<ThemeMode>(ThemeMode::system);
    return *n;
}

OrdersQueue &ordersQueue()
{
    static auto *n = new OrdersQueue();
    return *n;
}

Notifier<QList<Event>> &eventsQueue()
{
    static auto *n = new Notifier<QList<Event>>();
    return *n;
}

QList<qint64> &ordersToShow()
{
    static QList<qint64> ids;
    return ids;
}

bool &orderPopupOpen()
{
    static bool open = false;
    return open;
}

bool &homeScreenActive()
{
    static bool active = false;
    return active;
}

QPointer<PeriodicTimer> &pollingTimer()
{
    static QPointer<PeriodicTimer> timer;
    return timer;
}

QPointer<PeriodicTimer> &providersRefreshTimer()
{
    static QPointer<PeriodicTimer> timer;
    return timer;
}

QPointer<PeriodicTimer> &heartbeatTimer()
{
    static QPointer<PeriodicTimer> timer;
    return timer;
}

namespace {
void cancelTimer(QPointer<PeriodicTimer> &timer)
{
    // The QPointer is already null if the timer was destroyed elsewhere. Deletion waits for the
    // event loop, so a timer may be cancelled from its own callback; the pointer is therefore
    // cleared by hand below.
    if (timer) {
        timer->cancel();
        timer->deleteLater();
    }
    timer = nullptr;
}
} // namespace

void resetSessionState()
{
    // Timers go first, so the three pointers are null before any listener hears of the values
    // reset below.
    cancelTimer(pollingTimer());
    cancelTimer(providersRefreshTimer());
    cancelTimer(heartbeatTimer());
    ordersToShow().clear();
    orderPopupOpen() = false;
    homeScreenActive() = false;
    ordersQueue().setValue({});
    eventsQueue().setValue({});
    storefrontStatus().setValue(std::nullopt);
    settings().setValue(Setting{});
    // The program's own version stays; a waiting link and its wishes go with the account.
    Device d;
    d.packageInfo = device().value().packageInfo;
    device().setValue(d);
    // The user goes last: whoever reacts to the sign-out finds the rest already reset. With no
    // user set, nothing is announced.
    if (currentUser().value())
        currentUser().setValue(nullptr);
}
