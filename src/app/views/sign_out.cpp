#include "sign_out.h"

#include "controllers/controllers_manager.h"
#include "core/log.h"
#include "helpers/app_toasts.h"
#include "page_routes.h"
#include "repositories/setting_repository.h"
#include "repositories/user_repository.h"

namespace {
bool g_signingOut = false;

struct Running {
    Running() { g_signingOut = true; }
    ~Running() { g_signingOut = false; }
};
} // namespace

QCoro::Task<> signOut()
{
    if (g_signingOut)
        co_return;
    Running running;
    try {
        co_await UserRepository::setUserData(nullptr);
    } catch (const std::exception &e) {
        AppToasts::showError(e);
        co_return;
    }
    try {
        co_await SettingRepository::setSettingData(std::nullopt);
    } catch (const std::exception &e) {
        // The user is gone already; stored settings only hold device switches, so go on.
        qCWarning(lcStorage) << "sair: configurações não apagadas:" << e.what();
    }
    ControllersManager::resetAll();
    PageRoutes::replaceAllWith(PageRoutes::splash());
}
