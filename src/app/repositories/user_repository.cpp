/*
 * Restores the signed-in user from storage, and signs users in or out. setUserData() changes
 * storage before it publishes to currentUser, so a failed write or removal throws with the
 * previous user still published.
 */
#include "user_repository.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "global_state.h"
#include "local_storage.h"
#include "setting_repository.h"

namespace {
const QString kUserKey = QStringLiteral("user");

void cancelTimer(QPointer<PeriodicTimer> &timer)
{
    if (timer) {
        timer->cancel();
        // Deletion waits for the event loop, so a sign-out started from the timer's own tick does
        // not destroy it while it runs.
        timer->deleteLater();
    }
    timer = nullptr;
}
} // namespace

QCoro::Task<std::shared_ptr<User>> UserRepository::getUserData()
{
    const auto json = co_await LocalStorage::instance().readJson(kUserKey);
    if (json)
        currentUser().setValue(std::make_shared<User>(User::fromJson(*json)));
    co_return currentUser().value();
}

QCoro::Task<> UserRepository::setUserData(std::shared_ptr<User> user)
{
    if (!user) {
        // Comes first because it may throw: the orders, events and timers are then still
        // untouched.
        co_await LocalStorage::instance().remove(kUserKey);
        // Awaited, so whoever signs in next starts from the defaults and not from a late reset.
        try {
            co_await SettingRepository::setSettingData(std::nullopt);
        } catch (const std::exception &e) {
            // Stored settings only hold device switches: the sign-out goes on.
            qCWarning(lcStorage) << "sair: configurações não apagadas:" << e.what();
        }
        ordersQueue().mutableValue().clear();
        eventsQueue().mutableValue().clear();
        ordersToShow().clear();
        orderPopupOpen() = false;
        cancelTimer(pollingTimer());
        cancelTimer(providersRefreshTimer());
        cancelTimer(heartbeatTimer());
    } else {
        // Sign-in does not wait for the settings. The lambda captures nothing, so its coroutine
        // can outlive the temporary closure.
        runDetached([]() -> QCoro::Task<> { co_await SettingRepository::getSettingData(); }(),
                    QStringLiteral("carregar configurações"));
        const auto &current = currentUser().value();
        // A refreshed record that comes without a token takes over the session's one; otherwise
        // the write below would store a user without it.
        if (!user->apiToken && current)
            user->apiToken = current->apiToken;
        co_await LocalStorage::instance().write(kUserKey, QString::fromStdString(user->toJson().dump()));
        if (user->apiToken && !user->apiToken->isEmpty())
            user->authenticated = true;
    }
    currentUser().setValue(user);
}
