/*
 * Removes the stored user, then drops the controllers; a throw from the first step skips the
 * second.
 */
#include "session_clear.h"

#include "controllers_manager.h"
#include "repositories/user_repository.h"

QCoro::Task<> clearSession()
{
    co_await UserRepository::setUserData(nullptr);
    ControllersManager::resetAll();
}
