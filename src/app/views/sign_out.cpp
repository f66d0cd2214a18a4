/*
 * Ends a session by one of two routes: an active training session is handed to its own flow, while
 * a real one is cleared before the pages change.
 */
#include "sign_out.h"

#include "controllers/session_clear.h"
#include "controllers/training_session.h"
#include "helpers/app_toasts.h"
#include "page_routes.h"
#include "training_flow.h"

namespace {
bool g_signingOut = false;

// Resets the flag on every exit, including the failed clear, so a later attempt can run.
struct Running {
    Running() { g_signingOut = true; }
    ~Running() { g_signingOut = false; }
};
} // namespace

QCoro::Task<> signOut()
{
    if (g_signingOut)
        co_return;
    // Signing out of the pretend store is leaving training.
    if (TrainingSession::instance().isActive()) {
        co_await TrainingFlow::end();
        co_return;
    }
    Running running;
    try {
        co_await clearSession();
    } catch (const std::exception &e) {
        AppToasts::showError(e);
        co_return;
    }
    PageRoutes::replaceAllWith(PageRoutes::splash());
}
