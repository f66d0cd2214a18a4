#pragma once

#include "base_service.h"
#include "core/errors.h"
#include "models/user.h"

// The backend looked at the code and said no (a 4xx answer); a server or link failure is not this.
class CodeRefused : public CustomException
{
public:
    explicit CodeRefused(const CustomException &base) : CustomException(base.title, base.message) {}
};

// The forgotten-password calls. Nobody is signed in yet, so no bearer.
class PasswordResetService : public BaseService
{
public:
    PasswordResetService() : BaseService(std::nullopt, false) {}

    // POST password/forgot: the backend e-mails a 6-digit code.
    QCoro::Task<> forgot(QString email);
    // POST password/verify. Throws CodeRefused when the backend refuses the code.
    QCoro::Task<> verify(QString email, QString code);
    // POST password/reset: answers the signed-in user.
    QCoro::Task<User> reset(QString email, QString code, QString password);
};
