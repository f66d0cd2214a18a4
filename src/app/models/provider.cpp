/*
 * Reads a marketplace connection strictly and writes back a reduced form of it. Problems with the
 * marketplace, the status or the expiry date surface as JsonParseError naming the key, so a caller
 * has one exception type to handle.
 */
#include "provider.h"

#include "core/errors.h"

#include <stdexcept>

using namespace JsonRead;

Provider Provider::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("provider"), QStringLiteral("não é um objeto"));
    Provider p;
    p.id = requireInt(json, "id");
    // The enum lookup signals an unknown name with std::invalid_argument. It is converted here
    // because Report::fromJson catches JsonParseError per order; another type could escape that
    // loop and lose the page.
    try {
        p.provider = ProviderEnum::fromName(requireText(json, "provider"));
    } catch (const std::invalid_argument &e) {
        throw JsonParseError(QStringLiteral("provider"), QString::fromUtf8(e.what()));
    }
    try {
        p.status = ProviderStatusEnum::fromName(requireText(json, "status"));
    } catch (const std::invalid_argument &e) {
        throw JsonParseError(QStringLiteral("status"), QString::fromUtf8(e.what()));
    }
    if (json.contains("auth_data") && json.at("auth_data").is_object())
        p.authData = json.at("auth_data");
    p.token = optText(json, "token");
    if (const auto expires = optText(json, "token_expires_at")) {
        // Strict: a stale token must not look fresh because its date was misread.
        const auto parsed = parseDateTime(*expires);
        if (!parsed)
            throw JsonParseError(QStringLiteral("token_expires_at"), QStringLiteral("data inválida"));
        p.tokenExpiration = parsed;
    }
    p.refreshToken = optText(json, "refresh_token");
    p.shouldPoll = strictFlag(json, "should_poll");
    return p;
}

Json Provider::toJson() const
{
    Json out = Json::object();
    // An id of 0 is the default of a connection that was not read from the backend, so it is left
    // out.
    if (id > 0)
        out["id"] = id;
    out["provider"] = toStd(provider.name());
    if (token)
        out["token"] = toStd(*token);
    // The expiry goes out in UTC, which keeps the instant the same whatever time zone the value
    // was held in.
    if (tokenExpiration)
        out["token_expires_at"] = toStd(tokenExpiration->toUTC().toString(Qt::ISODateWithMs));
    if (refreshToken)
        out["refresh_token"] = toStd(*refreshToken);
    return out;
}
