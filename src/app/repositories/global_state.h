#pragma once

#include "core/notifier.h"
#include "core/timing.h"
#include "models/device.h"
#include "models/event.h"
#include "models/enums/theme_mode.h"
#include "models/setting.h"
#include "models/storefront_status.h"
#include "models/user.h"
#include "orders_queue.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

// Process-wide state that pages and loops watch. Created on first use, lives until the end.
Notifier<std::shared_ptr<User>> &currentUser();
Notifier<Setting> &settings();
Notifier<Device> &device();
// Replaces the hand-over token waiting in device() and notifies.
void setDeviceToken(const std::optional<QString> &token);
Notifier<std::optional<StorefrontStatus>> &storefrontStatus();
Notifier<ThemeMode> &themeMode();
// The live orders; replaced, never changed in place.
OrdersQueue &ordersQueue();
// Every marketplace event of this sign-in, handled ones included, so a repeat is taken once.
Notifier<QList<Event>> &eventsQueue();

// Plain globals of the home page, reset at sign-out.
QList<qint64> &ordersToShow();
bool &orderPopupOpen();
bool &homeScreenActive();
QPointer<PeriodicTimer> &pollingTimer();
QPointer<PeriodicTimer> &providersRefreshTimer();
QPointer<PeriodicTimer> &heartbeatTimer();

// Sign-out: every value above that belongs to the account back to what the program starts with,
// so nothing of one account reaches the next. The theme is the computer's and stays. A value
// added above is reset here.
void resetSessionState();
