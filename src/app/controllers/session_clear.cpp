#include "session_clear.h"

#include "controllers_manager.h"
#include "order_intake.h"
#include "repositories/global_state.h"
#include "repositories/user_repository.h"

QCoro::Task<> clearSession()
{
    // Throws before anything changed when the stored user cannot be removed.
    co_await UserRepository::setUserData(nullptr);
    // From here on nothing of the account is left: the intake of its sign-in, every process-wide
    // value, then the page controllers.
    OrderIntake::instance().stop();
    resetSessionState();
    ControllersManager::resetAll();
}
