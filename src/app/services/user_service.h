#pragma once

#include "base_service.h"
#include "models/storefront_status.h"
#include "models/user.h"

#include <QList>
#include <QStringList>
#include <optional>

class UserService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST login with e-mail and password.
    QCoro::Task<User> login(QString email, QString password);
    // POST login with a hand-over token.
    QCoro::Task<User> loginToken(QString token);
    // POST register with the stored form of the new account; "register" itself is a C++ keyword.
    QCoro::Task<User> registerUser(User user);
    // PUT user with the stored form of the account.
    QCoro::Task<User> update(User user);
    // POST user/verify with the stored user's token. None when the backend no longer knows it (401)
    // or there is no stored user to ask about.
    QCoro::Task<std::optional<User>> verify();

    struct HeartbeatReply {
        std::optional<StorefrontStatus> storefront; // none: no storefront
        std::optional<QStringList> permissions;     // none: not in the answer
        QList<qint64> polling;                      // the connections this device must poll
    };
    // POST heartbeat.
    QCoro::Task<HeartbeatReply> heartbeat();
};
