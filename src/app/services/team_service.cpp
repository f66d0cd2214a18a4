/*
 * Lists teams and adds, changes or removes their members through the backend. The three member
 * calls share one path and differ in HTTP verb, body and expected status; each returns the team
 * parsed from the answer. The helpers above the methods build the bodies and unwrap the answers.
 */
#include "team_service.h"

namespace {
QString teamServiceMembersPath(qint64 teamId) { return QStringLiteral("teams/") + QString::number(teamId) + QStringLiteral("/members"); }

Team teamServiceRead(const HttpResponse &response)
{
    // The team may come wrapped in "data" or as the body itself. Both branches are const
    // references into the response, so nothing is copied.
    const Json &body = response.json.is_object() && response.json.contains("data") ? response.json.at("data") : response.json;
    return Team::fromJson(body);
}

// Bodies are built outside the coroutines: GCC 12 miscompiles braced JSON inside them.
Json teamServiceNewMember(const User &member, qint64 roleId)
{
    // The role is changed on a copy, so the caller's user stays as it was.
    User cashier = member;
    cashier.role = RoleEnum::cashier;
    Json body = cashier.toJson();
    // Written after toJson() so that these two keys win over whatever the serialised user holds
    // under the same names.
    body["role"] = "cashier";
    body["role_id"] = roleId;
    return body;
}

// Serves both role change and removal: without a role id the key is left out entirely, not sent as
// null.
Json teamServiceMemberRole(qint64 userId, std::optional<qint64> roleId)
{
    Json body = Json::object();
    body["user_id"] = userId;
    if (roleId)
        body["role_id"] = *roleId;
    return body;
}
} // namespace

QCoro::Task<QList<Team>> TeamService::getTeams()
{
    const HttpResponse response = co_await get(QStringLiteral("teams"));
    expectStatus(response, 200);
    QList<Team> teams;
    // Points into the response, which lives until the coroutine ends. It stays null when the body
    // has neither accepted shape, and the result is then an empty list, not an error.
    const Json *list = nullptr;
    if (response.json.is_array())
        list = &response.json;
    else if (response.json.is_object() && response.json.contains("data") && response.json.at("data").is_array())
        list = &response.json.at("data");
    if (list) {
        for (const auto &item : *list)
            teams << Team::fromJson(item);
    }
    co_return teams;
}

QCoro::Task<Team> TeamService::addMember(qint64 teamId, User member, qint64 roleId)
{
    const HttpResponse response = co_await post(teamServiceMembersPath(teamId), teamServiceNewMember(member, roleId));
    // Adding expects 201, while the role change and the removal expect 200.
    expectStatus(response, 201);
    co_return teamServiceRead(response);
}

QCoro::Task<Team> TeamService::updateMemberRole(qint64 teamId, qint64 userId, qint64 roleId)
{
    const HttpResponse response = co_await put(teamServiceMembersPath(teamId), teamServiceMemberRole(userId, roleId));
    expectStatus(response, 200);
    co_return teamServiceRead(response);
}

QCoro::Task<Team> TeamService::removeMemberFromTeam(qint64 teamId, qint64 userId)
{
    const HttpResponse response = co_await del(teamServiceMembersPath(teamId), teamServiceMemberRole(userId, std::nullopt));
    expectStatus(response, 200);
    co_return teamServiceRead(response);
}
