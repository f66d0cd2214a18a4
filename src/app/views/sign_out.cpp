/*
 * A scope guard holds one flag for the coroutine's whole run, so sign-outs cannot overlap; the
 * splash replaces the pages only once the session is cleared.
 */
#include "sign_out.h"

#include "controllers/session_clear.h"
#include "helpers/app_toasts.h"
#include "page_routes.h"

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
        co_await clearSession();
    } catch (const std::exception &e) {
        AppToasts::showError(e);
        co_return;
    }
    PageRoutes::replaceAllWith(PageRoutes::splash());
}
