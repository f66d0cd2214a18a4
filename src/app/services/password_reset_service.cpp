/*
 * Carries a forgotten password through three posts: ask for a code, check it, set the new
 * password. The service keeps nothing between the steps, so the caller passes the e-mail, and
 * later the code, again each time. Only the checking step tells a refused code apart from other
 * failures.
 */
#include "password_reset_service.h"

#include "core/errors.h"

namespace {
// Bodies are built outside the coroutines: GCC 12 miscompiles braced JSON inside them.
Json passwordResetBody(const QString &email, const std::optional<QString> &code, const std::optional<QString> &password)
{
    Json body = Json::object();
    body["email"] = JsonRead::toStd(email);
    // Absent values leave their keys out: forgot sends the e-mail alone, verify adds the code, and
    // reset sends all four keys.
    if (code)
        body["code"] = JsonRead::toStd(*code);
    if (password) {
        body["password"] = JsonRead::toStd(*password);
        // Filled from the same string, so the backend cannot notice a mistyped password; comparing
        // two typed entries is up to the caller.
        body["password_confirmation"] = JsonRead::toStd(*password);
    }
    return body;
}
} // namespace

QCoro::Task<> PasswordResetService::forgot(QString email)
{
    const HttpResponse response = co_await post(QStringLiteral("password/forgot"), passwordResetBody(email, std::nullopt, std::nullopt));
    expectStatus(response, 200);
}

QCoro::Task<> PasswordResetService::verify(QString email, QString code)
{
    const HttpResponse response = co_await post(QStringLiteral("password/verify"), passwordResetBody(email, code, std::nullopt));
    // 429: too many tries; the code is gone whatever is typed, so it is not "Código incorreto".
    if (response.status >= 400 && response.status < 500 && response.status != 429)
        throw CodeRefused(defaultException(response.message()));
    // A 422 has already left as CodeRefused; 429 and 500 get this far and are handled as ordinary
    // unexpected statuses.
    expectStatus(response, 200);
}

QCoro::Task<User> PasswordResetService::reset(QString email, QString code, QString password)
{
    const HttpResponse response = co_await post(QStringLiteral("password/reset"), passwordResetBody(email, code, password));
    expectStatus(response, 200);
    const Json &body = response.json;
    // Checked first so that a missing user is reported as a JsonParseError naming the field, not
    // as the JSON library's own exception.
    if (!body.is_object() || !body.contains("user"))
        throw JsonParseError(QStringLiteral("user"), QStringLiteral("ausente"));
    co_return User::fromJson(body.at("user"));
}
