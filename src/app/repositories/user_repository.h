#pragma once

#include "models/user.h"

#include <QCoroTask>
#include <memory>

class UserRepository
{
public:
    // Loads the stored user into currentUser; returns currentUser's value either way.
    // Throws JsonParseError when the stored text is not a valid user.
    static QCoro::Task<std::shared_ptr<User>> getUserData();
    // A user signs in or is refreshed; nullptr signs out and clears the session's state, the
    // settings included (a failure there is only logged). Throws when the user cannot be removed.
    static QCoro::Task<> setUserData(std::shared_ptr<User> user);
    // What setUserData does besides storing: the user (keeping the token in use when the record
    // has none) or nobody becomes currentUser. For a start whose store refused the write: the
    // session then holds for this run only.
    static void setCurrentUserForThisRun(std::shared_ptr<User> user);
};
