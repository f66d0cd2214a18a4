/*
 * Builds a team from JSON and finds its roles by id. A missing owner stops the read with an
 * exception, while name, members and roles may be absent. A member or role whose own read throws
 * fails the whole team, since nothing is caught here.
 */
#include "team.h"

#include "core/errors.h"

using namespace JsonRead;

Team Team::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("team"), QStringLiteral("não é um objeto"));
    Team t;
    t.id = requireInt(json, "id");
    if (auto name = optText(json, "name"))
        t.name = *name;
    // Checked, not kept: a record without its owner is not a team we can trust.
    const auto ownerId = [&](const char *key) -> std::optional<qint64> {
        return json.contains(key) ? intFromText(json.at(key)) : std::nullopt;
    };
    if (!ownerId("owner_id") && !ownerId("user_id"))
        throw JsonParseError(QStringLiteral("owner_id"), QStringLiteral("ausente"));
    if (json.contains("owner") && json.at("owner").is_object())
        t.ownerName = optText(json.at("owner"), "name");
    // "users" wins whenever it is present. If it is not an array, the members stay empty and
    // "members" is not tried.
    const char *membersKey = json.contains("users") ? "users" : "members";
    if (json.contains(membersKey) && json.at(membersKey).is_array()) {
        for (const auto &item : json.at(membersKey))
            t.members << User::fromJson(item);
    }
    if (json.contains("available_roles") && json.at("available_roles").is_array()) {
        for (const auto &item : json.at("available_roles"))
            t.availableRoles << Funcao::fromJson(item);
    }
    return t;
}

// The pointer leads into availableRoles: it is valid only while this team lives and that list is
// unchanged. Null means no id or no match.
const Funcao *Team::roleById(std::optional<qint64> id) const
{
    if (!id)
        return nullptr;
    for (const auto &role : availableRoles) {
        if (role.id == *id)
            return &role;
    }
    return nullptr;
}
