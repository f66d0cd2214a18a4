/*
 * Signs users in, registers and updates accounts, checks the stored session and sends heartbeats,
 * each as one awaited HTTP request. The account calls share one path: build a JSON body, await the
 * response, require a fixed status, then parse the user out of dataOf(response). The heartbeat
 * instead reads response.json directly and tolerates absent parts.
 */
#include "user_service.h"

#include "repositories/global_state.h"

#include <QSet>

namespace {
// Bodies are built outside the coroutines: GCC 12 miscompiles braced JSON inside them.
Json credentialsBody(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = JsonRead::toStd(email);
    body["password"] = JsonRead::toStd(password);
    return body;
}

Json tokenBody(const QString &token)
{
    Json body = Json::object();
    body["token"] = JsonRead::toStd(token);
    return body;
}
} // namespace

QCoro::Task<User> UserService::login(QString email, QString password)
{
    const HttpResponse response = co_await post(QStringLiteral("login"), credentialsBody(email, password));
    expectStatus(response, 200);
    co_return User::fromJson(dataOf(response));
}

QCoro::Task<User> UserService::loginToken(QString token)
{
    const HttpResponse response = co_await post(QStringLiteral("login"), tokenBody(token));
    expectStatus(response, 200);
    co_return User::fromJson(dataOf(response));
}

QCoro::Task<User> UserService::registerUser(User user)
{
    const HttpResponse response = co_await post(QStringLiteral("register"), user.toJson());
    // Registration expects 201, while the other calls here expect 200.
    expectStatus(response, 201);
    co_return User::fromJson(dataOf(response));
}

QCoro::Task<User> UserService::update(User user)
{
    const HttpResponse response = co_await put(QStringLiteral("user"), user.toJson());
    expectStatus(response, 200);
    co_return User::fromJson(dataOf(response));
}

QCoro::Task<std::optional<User>> UserService::verify()
{
    // The service may predate the stored user (start-up), so it carries its own bearer.
    const auto &stored = currentUser().value();
    if (!stored || !stored->apiToken || stored->apiToken->isEmpty())
        co_return std::nullopt;
    // Both uses of stored come before the co_await, so the result does not depend on that user
    // staying unchanged while the request is pending.
    setHeader("authorization", "Bearer " + stored->apiToken->toUtf8());
    const HttpResponse response = co_await post(QStringLiteral("user/verify"));
    // Tested ahead of expectStatus so that a rejected token becomes an empty result instead of a
    // status mismatch.
    if (response.status == 401)
        co_return std::nullopt;
    expectStatus(response, 200);
    co_return User::fromJson(dataOf(response));
}

QCoro::Task<UserService::HeartbeatReply> UserService::heartbeat()
{
    const HttpResponse response = co_await post(QStringLiteral("heartbeat"));
    expectStatus(response, 200);
    const Json &body = response.json;
    // A null Json is neither object nor array, so a missing key skips its block just as a wrongly
    // typed value does.
    const Json empty;
    HeartbeatReply reply;

    const Json &storefront = body.is_object() && body.contains("storefront") ? body.at("storefront") : empty;
    if (storefront.is_object())
        reply.storefront = StorefrontStatus::fromJson(storefront);

    const Json &permissions = body.is_object() && body.contains("permissions") ? body.at("permissions") : empty;
    // An empty array still sets permissions, to an empty list; a missing or non-array value leaves
    // it none.
    if (permissions.is_array()) {
        QStringList names;
        for (const auto &item : permissions)
            names << JsonRead::textOf(item);
        reply.permissions = names;
    }

    const Json &ids = body.is_object() && body.contains("polling") ? body.at("polling") : empty;
    if (ids.is_array()) {
        for (const auto &item : ids) {
            // Items that yield no integer are skipped; the rest keep their order and any
            // duplicates.
            if (const auto id = JsonRead::intFromText(item))
                reply.polling << *id;
        }
    }
    co_return reply;
}
