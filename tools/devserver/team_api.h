#pragma once

#include "http_router.h"

#include <optional>

struct DevContext;
struct RoleRecord;
struct UserRecord;

// Team roles and the people of each store's team. Rights are checked here, not trusted to the
// client: roles are for the owner (or an admin); members need "team.manage"; nobody changes
// their own role.
class TeamApi
{
public:
    explicit TeamApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

    // The permissions a role may grant, with what each needs.
    static Json catalogue();

private:
    HttpReply listRoles(HttpRequest &request);
    HttpReply saveRole(HttpRequest &request, bool creating);
    HttpReply deleteRole(HttpRequest &request);
    HttpReply listTeams(HttpRequest &request);
    HttpReply addMember(HttpRequest &request);
    HttpReply changeMemberRole(HttpRequest &request);
    HttpReply removeMember(HttpRequest &request);

    UserRecord *requireRoleManager(const HttpRequest &request, HttpReply &refusal);
    UserRecord *requireTeamManager(const HttpRequest &request, HttpReply &refusal);
    // The team of the path's id when the caller manages it.
    bool requireOwnTeam(const HttpRequest &request, const UserRecord &caller, HttpReply &refusal);
    // A change to one member of the path's team: the member named by the body's user_id, never
    // the caller (`selfRefusal` says why).
    struct MemberChange {
        Json body;
        UserRecord *member = nullptr;
        int storeId = 0;
    };
    std::optional<MemberChange> requireMemberChange(HttpRequest &request, const char *selfRefusal, HttpReply &refusal);
    Json roleJson(const RoleRecord &role) const;
    Json teamJson(int storeId) const;
    // Cashiers of the role get its permissions again.
    void applyRole(const RoleRecord &role);

    DevContext &m_context;
};
