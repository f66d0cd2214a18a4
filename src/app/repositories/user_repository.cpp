#include "user_repository.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "global_state.h"
#include "local_storage.h"
#include "setting_repository.h"

namespace {
const QString kUserKey = QStringLiteral("user");

// A record received from the backend without a token keeps the token already in use.
void keepTokenInUse(User &user)
{
    const auto &current = currentUser().value();
    if (!user.apiToken && current)
        user.apiToken = current->apiToken;
}

void markAuthenticated(User &user)
{
    if (user.apiToken && !user.apiToken->isEmpty())
        user.authenticated = true;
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
        co_await LocalStorage::instance().remove(kUserKey);
        // Awaited, so whoever signs in next starts from the defaults and not from a late reset.
        try {
            co_await SettingRepository::setSettingData(std::nullopt);
        } catch (const std::exception &e) {
            // Stored settings only hold device switches: the sign-out goes on.
            qCWarning(lcStorage) << "sair: configurações não apagadas:" << e.what();
        }
    } else {
        runDetached([]() -> QCoro::Task<> { co_await SettingRepository::getSettingData(); }(),
                    QStringLiteral("carregar configurações"));
        keepTokenInUse(*user);
        co_await LocalStorage::instance().write(kUserKey, QString::fromStdString(user->toJson().dump()));
        markAuthenticated(*user);
    }
    currentUser().setValue(user);
}

void UserRepository::setCurrentUserForThisRun(std::shared_ptr<User> user)
{
    if (user) {
        keepTokenInUse(*user);
        markAuthenticated(*user);
    }
    currentUser().setValue(user);
}
