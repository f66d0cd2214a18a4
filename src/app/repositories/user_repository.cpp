#include "user_repository.h"

#include "core/errors.h"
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
        timer->deleteLater();
    }
    timer = nullptr;
}
} // namespace

QCoro::Task<std::shared_ptr<User>> UserRepository::getUserData()
{
    const auto stored = co_await LocalStorage::instance().read(kUserKey);
    if (stored) {
        const Json json = Json::parse(stored->toStdString(), nullptr, false);
        if (json.is_discarded())
            throw JsonParseError(kUserKey, QStringLiteral("texto guardado não é JSON"));
        currentUser().setValue(std::make_shared<User>(User::fromJson(json)));
    }
    co_return currentUser().value();
}

QCoro::Task<> UserRepository::setUserData(std::shared_ptr<User> user)
{
    if (!user) {
        co_await LocalStorage::instance().remove(kUserKey);
        runDetached(SettingRepository::setSettingData(std::nullopt), QStringLiteral("limpar configurações"));
        ordersToShow().clear();
        orderPopupOpen() = false;
        cancelTimer(pollingTimer());
        cancelTimer(providersRefreshTimer());
        cancelTimer(heartbeatTimer());
    } else {
        runDetached([]() -> QCoro::Task<> { co_await SettingRepository::getSettingData(); }(),
                    QStringLiteral("carregar configurações"));
        const auto &current = currentUser().value();
        if (!user->apiToken && current)
            user->apiToken = current->apiToken;
        co_await LocalStorage::instance().write(kUserKey, QString::fromStdString(user->toJson().dump()));
        if (user->apiToken && !user->apiToken->isEmpty())
            user->authenticated = true;
    }
    currentUser().setValue(user);
}
