/*
 * Runs each way of signing in through the same steps: overlay up, a UserService call, the user
 * stored, settings loaded, the user marked authenticated, overlay down. Login, sign-up and sign-in
 * with a given token pass their call to signInWith. The hand-over path walks the steps itself,
 * because it must also use up the token waiting in device() and ask for the providers page. A
 * failed sign-in ends here as a toast and false, while a failed account update is rethrown after
 * its toast.
 */
#include "user_controller.h"

#include "helpers/app_settings.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "models/hand_over_token.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/setting_repository.h"
#include "repositories/user_repository.h"
#include "core/run_detached.h"
#include "services/user_service.h"

#include <QPointer>

namespace {
const QString kValidating = QStringLiteral("Validando suas informações, por favor aguarde...");
const QString kUpdating = QStringLiteral("Atualizando dados de conta, por favor aguarde...");

// The token is consumed by this attempt; a newer one that arrived meanwhile stays for its own.
void consumeDeviceToken(const QString &consumed)
{
    if (device().value().token == consumed)
        setDeviceToken(std::nullopt);
}
} // namespace

UserController::UserController(QObject *parent) : QObject(parent) {}

QCoro::Task<> UserController::finishSignIn(User user)
{
    co_await UserRepository::setUserData(std::make_shared<User>(std::move(user)));
    co_await SettingRepository::getSettingData();
    // Read again after the awaits, and it may be empty; then nothing is marked. The flag comes
    // last, so listeners told of it find the settings step already done.
    if (const auto &signedIn = currentUser().value()) {
        signedIn->authenticated = true;
        currentUser().notifyListeners();
    }
}

QCoro::Task<bool> UserController::signInWith(std::function<QCoro::Task<User>(UserService &)> call)
{
    LoadingOverlay::show(kValidating);
    try {
        UserService service;
        // `call` and `service` both live in this coroutine's frame, so the lambda's captures and
        // the reference it receives last until the awaited task ends.
        User user = co_await call(service);
        co_await finishSignIn(std::move(user));
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        co_return false;
    }
    LoadingOverlay::hide();
    co_return true;
}

QCoro::Task<bool> UserController::doLogin(QString email, QString password)
{
    return signInWith([email, password](UserService &service) { return service.login(email, password); });
}

QCoro::Task<bool> UserController::doRegister(User user)
{
    return signInWith([user](UserService &service) { return service.registerUser(user); });
}

QCoro::Task<bool> UserController::doLoginToken()
{
    const std::optional<QString> waiting = device().value().token;
    if (!waiting)
        co_return false;

    const HandOverToken handOver = HandOverToken::split(*waiting);
    const QString token = handOver.token;
    // Puts the bare token back in device(): consumeDeviceToken compares with `token`, and a value
    // still carrying its flags would not match and would stay waiting.
    if (handOver.flags)
        setDeviceToken(token);
    if (handOver.isEmpty()) {
        // Nothing to sign in with: drop it quietly instead of asking the backend.
        consumeDeviceToken(token);
        co_return false;
    }

    LoadingOverlay::show(kValidating);
    try {
        UserService service;
        User user = co_await service.loginToken(token);
        co_await finishSignIn(std::move(user));
    } catch (const std::exception &error) {
        consumeDeviceToken(token);
        LoadingOverlay::hide();
        AppToasts::showError(error);
        co_return false;
    }

    consumeDeviceToken(token);
    // Copied only after the token is cleared; an earlier copy would write the used token back
    // through setValue.
    Device d = device().value();
    d.openAddProvider = handOver.openAddProvider();
    device().setValue(d);
    LoadingOverlay::hide();
    // The home page's own start picks the page it shows first; this only asks for connections.
    AppSettings::navigateTo(PagesEnum::providers);
    co_return true;
}

QCoro::Task<bool> UserController::doLoginWithToken(QString token)
{
    return signInWith([token](UserService &service) { return service.loginToken(token); });
}

QCoro::Task<User> UserController::doUpdateUser(User user)
{
    // The shared instance can be dropped at sign-out during the wait, so only the signal at the
    // end depends on it.
    QPointer<UserController> self(this);
    LoadingOverlay::show(kUpdating);
    User saved;
    try {
        UserService service;
        saved = co_await service.update(std::move(user));
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        throw;
    }
    LoadingOverlay::hide();
    // Not awaited: the service has already accepted the change, so a local write failure does not
    // turn the result into an error. Storing may still be running when userUpdated goes out.
    runDetached(UserRepository::setUserData(std::make_shared<User>(saved)), QStringLiteral("guardar usuário"));
    AppToasts::success(QStringLiteral("Dados atualizados com sucesso!"));
    if (self)
        emit userUpdated();
    co_return saved;
}

bool UserController::savedSignInLost() { return LocalStorage::instance().takeLostContents(); }
