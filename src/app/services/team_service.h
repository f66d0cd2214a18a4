#pragma once

#include "base_service.h"
#include "models/team.h"

#include <QList>

// The teams the signed-in user manages and their members.
class TeamService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET teams: a list body, or an object's "data" list.
    QCoro::Task<QList<Team>> getTeams();
    // POST teams/{id}/members: the new member as a cashier account with the chosen role.
    QCoro::Task<Team> addMember(qint64 teamId, User member, qint64 roleId);
    // PUT teams/{id}/members with {"user_id", "role_id"}.
    QCoro::Task<Team> updateMemberRole(qint64 teamId, qint64 userId, qint64 roleId);
    // DELETE teams/{id}/members with the body {"user_id"}.
    QCoro::Task<Team> removeMemberFromTeam(qint64 teamId, qint64 userId);
};
