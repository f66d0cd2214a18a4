/*
 * Serves a store's roles and team members over HTTP, on top of the records in m_context.state. A
 * team is its store: the team id in a path is a store id. Each handler runs its guards first and
 * returns the `refusal` they filled in; after that it checks the body, changes the state and
 * answers with JSON rebuilt from it. A member carries both a roleId and a copy of that role's
 * permissions, and the two must change together: addMember() and changeMemberRole() write both,
 * and applyRole() refreshes the copies after a role is edited.
 */
#include "team_api.h"

#include "account_api.h"
#include "dev_context.h"

#include <QUuid>
#include <cstdio>

namespace {
// The roles "user" and "admin" pass whatever their permission list says. For others a stored list
// wins, even an empty one; the role's defaults count only when no list is stored.
bool teamApiHoldsTeamManage(const UserRecord &user)
{
    if (user.role == "user" || user.role == "admin")
        return true;
    const Json permissions = user.permissions.value_or(StoreState::defaultPermissions(user.role));
    for (const auto &p : permissions)
        if (p.is_string() && p.get<std::string>() == "team.manage")
            return true;
    return false;
}

// The match is exact, and catalogue() is the single source: a key added there is accepted by
// saveRole() at once.
bool teamApiKnownPermission(const std::string &key)
{
    for (const auto &entry : TeamApi::catalogue())
        if (entry["key"] == key)
            return true;
    return false;
}

// Gives nullopt for text that is not a whole int: "12" gives 12, while "12a", an empty segment or
// a number too large for int give nothing. Callers turn that into the same 404 as an unknown id.
std::optional<int> teamApiPathId(const HttpRequest &request, const char *name)
{
    bool ok = false;
    const int id = QString::fromStdString(request.param(name)).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}
} // namespace

Json TeamApi::catalogue()
{
    auto entry = [](const char *key, const char *group, const char *label, const char *description,
                    const char *needs) {
        // A null `needs` must become JSON null by this test, since building a JSON string from a
        // null pointer is undefined behaviour.
        return Json{{"key", key}, {"group", group}, {"label", label}, {"description", description},
                    {"requires", needs ? Json(needs) : Json()}};
    };
    // Clients receive the entries in this order. The key "team.manage" is also spelled out in
    // teamApiHoldsTeamManage(), so renaming it means changing both places.
    return Json::array({
        entry("orders.view", "Pedidos", "Ver pedidos", "Enxerga o quadro de pedidos e ouve o aviso de pedido novo.", nullptr),
        entry("orders.status", "Pedidos", "Mudar o status", "Aceita, prepara, despacha e conclui pedidos.", "orders.view"),
        entry("orders.create", "Pedidos", "Lançar pedido", "Lança pedidos de balcão.", "orders.view"),
        entry("catalog.view", "Cardápio", "Ver cardápio", "Abre o cardápio da loja.", nullptr),
        entry("catalog.edit", "Cardápio", "Editar cardápio", "Cria, muda e pausa produtos e categorias.", "catalog.view"),
        entry("store.edit", "Loja", "Configurar a loja", "Horários, endereço, entrega e pagamento.", nullptr),
        entry("reports.view", "Loja", "Ver relatórios", "Relatórios de pedidos e de vendas.", nullptr),
        entry("providers.manage", "Loja", "Gerenciar conexões", "Conecta e desconecta marketplaces.", nullptr),
        entry("team.manage", "Equipe", "Gerenciar equipe", "Inclui e remove pessoas e troca a função delas.", nullptr),
    });
}

// Stricter than requireTeamManager(): a cashier whose role holds "team.manage" may add and move
// people but is refused here, so cannot widen a role's permissions. A null return means `refusal`
// is the answer to send.
UserRecord *TeamApi::requireRoleManager(const HttpRequest &request, HttpReply &refusal)
{
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (user && user->role != "user" && user->role != "admin") {
        refusal = HttpReply::message(403, "Só o dono da loja cria e muda funções.");
        return nullptr;
    }
    return user;
}

UserRecord *TeamApi::requireTeamManager(const HttpRequest &request, HttpReply &refusal)
{
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (user && !teamApiHoldsTeamManage(*user)) {
        refusal = HttpReply::message(403, "Sua função não permite gerenciar a equipe.");
        return nullptr;
    }
    return user;
}

// An id without a store gives 404, another store's team gives 403, and an admin may act on any
// existing store. Once this returns true the path id is known to parse, which lets callers
// dereference teamApiPathId() directly.
bool TeamApi::requireOwnTeam(const HttpRequest &request, const UserRecord &caller, HttpReply &refusal)
{
    const auto id = teamApiPathId(request, "id");
    if (!id || !m_context.state.store(*id)) {
        refusal = HttpReply::message(404, "Equipe não encontrada.");
        return false;
    }
    if (*id != caller.storeId && caller.role != "admin") {
        refusal = HttpReply::message(403, "Você não gerencia esta equipe.");
        return false;
    }
    return true;
}

// members_count is counted afresh on each call rather than stored, so it cannot drift from the
// users. Cashiers alone count; one without a roleId matches no role.
Json TeamApi::roleJson(const RoleRecord &role) const
{
    int members = 0;
    for (int userId : m_context.state.userIdsOfStore(role.storeId)) {
        const UserRecord *u = const_cast<StoreState &>(m_context.state).userById(userId);
        if (u && u->role == "cashier" && u->roleId == role.id)
            ++members;
    }
    return Json{{"id", role.id}, {"name", role.name}, {"permissions", role.permissions}, {"members_count", members}};
}

Json TeamApi::teamJson(int storeId) const
{
    auto &state = const_cast<StoreState &>(m_context.state);
    const StoreRecord *store = state.store(storeId);
    Json users = Json::array();
    const UserRecord *owner = nullptr;
    for (int userId : state.userIdsOfStore(storeId)) {
        const UserRecord *u = state.userById(userId);
        if (!u)
            continue;
        if (u->role == "cashier") {
            Json member = state.userJson(*u);
            // Teammates read this list, so a member's token, connections and delivery token are
            // kept out of it.
            member.erase("api_token");
            member.erase("providers");
            member.erase("entregas_expressas_token");
            users.push_back(member);
        } else if (u->role == "user" && !owner) {
            // The first "user" account of the store stands as owner; further ones, like admins,
            // appear neither here nor in `users`.
            owner = u;
        }
    }
    Json roles = Json::array();
    for (const auto &[id, role] : m_context.state.roles)
        if (role.storeId == storeId)
            roles.push_back(roleJson(role));
    // A store without an owner answers owner_id 0 and a null owner, so clients have to accept
    // both.
    return Json{{"id", storeId},
                {"name", store ? store->name : std::string("Equipe")},
                {"owner_id", owner ? owner->id : 0},
                {"owner", owner ? Json{{"id", owner->id}, {"name", owner->name}} : Json()},
                {"users", users},
                {"available_roles", roles}};
}

// Permission checks read the copy in the user record, not the role. Without this pass, removing
// "team.manage" from a role would leave its cashiers able to manage the team.
void TeamApi::applyRole(const RoleRecord &role)
{
    for (int userId : m_context.state.userIdsOfStore(role.storeId)) {
        UserRecord *u = m_context.state.userById(userId);
        if (u && u->role == "cashier" && u->roleId == role.id)
            u->permissions = role.permissions;
    }
}

HttpReply TeamApi::listRoles(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *caller = requireRoleManager(request, refusal);
    if (!caller)
        return refusal;
    Json roles = Json::array();
    for (const auto &[id, role] : m_context.state.roles)
        if (role.storeId == caller->storeId)
            roles.push_back(roleJson(role));
    return HttpReply::json(200, {{"data", roles}, {"available_permissions", catalogue()}});
}

// Creates or fully replaces a role. An edit has to send both the name and the whole permission
// list: a missing one is a 422, not "keep the old value". The state is written after the last
// check, so a refused edit leaves the role as it was.
HttpReply TeamApi::saveRole(HttpRequest &request, bool creating)
{
    HttpReply refusal;
    UserRecord *caller = requireRoleManager(request, refusal);
    if (!caller)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    RoleRecord *existing = nullptr;
    if (!creating) {
        const auto id = teamApiPathId(request, "id");
        // A malformed id takes the same path as an unknown one. Another store's role also answers
        // 404, so the reply does not tell that it exists.
        auto it = id ? m_context.state.roles.find(*id) : m_context.state.roles.end();
        if (it == m_context.state.roles.end() || it->second.storeId != caller->storeId)
            return HttpReply::message(404, "Função não encontrada.");
        // The pointer stays good until the write below: a std::map does not move its elements, and
        // no role is erased in between.
        existing = &it->second;
    }
    // Trimmed before the test, so a name of spaces alone is refused as empty.
    const std::string name = QString::fromStdString(jsonText(*body, "name").value_or("")).trimmed().toStdString();
    if (name.empty())
        return HttpReply::message(422, "O nome da função é obrigatório.");
    const auto permissionsIt = body->find("permissions");
    if (permissionsIt == body->end() || !permissionsIt->is_array())
        return HttpReply::message(422, "Envie a lista de permissões.");
    // An empty list is valid and makes a role that grants nothing. One unknown key refuses the
    // whole request.
    Json permissions = Json::array();
    for (const auto &p : *permissionsIt) {
        if (!p.is_string() || !teamApiKnownPermission(p.get<std::string>()))
            return HttpReply::message(422, "Permissão desconhecida: " + (p.is_string() ? p.get<std::string>() : p.dump()) + ".");
        permissions.push_back(p);
    }
    if (creating) {
        // The braces fill RoleRecord in declaration order: id, storeId, name, permissions. Nobody
        // can hold a new role yet, so applyRole() is not needed on this path.
        RoleRecord role{m_context.state.nextId(), caller->storeId, name, permissions};
        m_context.state.roles[role.id] = role;
        return HttpReply::json(201, {{"data", roleJson(role)}});
    }
    existing->name = name;
    existing->permissions = permissions;
    // Has to follow the two assignments, as it copies the permissions from the record.
    applyRole(*existing);
    return HttpReply::json(200, {{"data", roleJson(*existing)}});
}

HttpReply TeamApi::deleteRole(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *caller = requireRoleManager(request, refusal);
    if (!caller)
        return refusal;
    const auto id = teamApiPathId(request, "id");
    auto it = id ? m_context.state.roles.find(*id) : m_context.state.roles.end();
    if (it == m_context.state.roles.end() || it->second.storeId != caller->storeId)
        return HttpReply::message(404, "Função não encontrada.");
    // Refusing while the role is in use keeps cashiers from pointing at a role id that is gone.
    // People taken off the team do not block it, because removeMember() clears their roleId.
    const int inUse = roleJson(it->second)["members_count"].get<int>();
    if (inUse > 0)
        return HttpReply::message(422, "Esta função está em uso. Troque a função dessas pessoas antes de apagar.");
    m_context.state.roles.erase(it);
    return HttpReply::json(200, {{"message", "Função removida."}});
}

HttpReply TeamApi::listTeams(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *caller = requireTeamManager(request, refusal);
    if (!caller)
        return refusal;
    // A list with one entry, the caller's own store; this holds for admins as well.
    return HttpReply::json(200, {{"data", Json::array({teamJson(caller->storeId)})}});
}

HttpReply TeamApi::addMember(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *caller = requireTeamManager(request, refusal);
    if (!caller || !requireOwnTeam(request, *caller, refusal))
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    // Taken from the path, not from the caller, so an admin adds to the team named in the URL.
    // requireOwnTeam() has already proved that it parses.
    const int storeId = *teamApiPathId(request, "id");
    const std::string name = QString::fromStdString(jsonText(*body, "name").value_or("")).trimmed().toStdString();
    const std::string email = QString::fromStdString(jsonText(*body, "email").value_or("")).trimmed().toStdString();
    if (name.empty())
        return HttpReply::message(422, "O nome é obrigatório.");
    if (email.find('@') == std::string::npos)
        return HttpReply::message(422, "Informe um e-mail válido.");
    // The look-up takes no store id, so an e-mail used in another store is refused as well.
    if (m_context.state.userByEmail(email))
        return HttpReply::message(422, "Este e-mail já está em uso.");
    const auto roleId = jsonInt(*body, "role_id");
    const auto role = roleId ? m_context.state.roles.find(static_cast<int>(*roleId)) : m_context.state.roles.end();
    // Role ids are shared by all stores, so finding the role is not enough: it must belong to this
    // team too.
    if (role == m_context.state.roles.end() || role->second.storeId != storeId)
        return HttpReply::message(422, "Escolha uma função desta equipe.");
    UserRecord member;
    member.id = m_context.state.nextId(); // each invitee its own: edits and removals go by id
    member.storeId = storeId;
    member.name = name;
    member.email = email;
    // The other methods recognise a team member by this role name; with another one the person
    // would be missing from teamJson() and out of reach of requireMemberChange().
    member.role = "cashier";
    member.roleId = role->second.id;
    member.permissions = role->second.permissions;
    member.apiToken = "api-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    m_context.state.addUser(member);
    // The invitation e-mail of the demo: the new person sets a password with the reset flow.
    std::fprintf(stderr, "convite enviado para %s: defina a senha em \"Esqueci minha senha\"\n", email.c_str());
    std::fflush(stderr);
    return HttpReply::json(201, {{"data", teamJson(storeId)}});
}

// The shared gate for changing and removing a member: caller, team, body, then the person. It
// returns nullopt with `refusal` ready to send. `selfRefusal` is the message for callers who name
// themselves.
std::optional<TeamApi::MemberChange> TeamApi::requireMemberChange(HttpRequest &request, const char *selfRefusal,
                                                                  HttpReply &refusal)
{
    UserRecord *caller = requireTeamManager(request, refusal);
    if (!caller || !requireOwnTeam(request, *caller, refusal))
        return std::nullopt;
    auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return std::nullopt;
    const int storeId = *teamApiPathId(request, "id");
    const auto userId = jsonInt(*body, "user_id");
    // Tested before the look-up below: an owner is not a cashier, so naming themselves would
    // otherwise answer 404 instead of this 403.
    if (userId && *userId == caller->id) {
        refusal = HttpReply::message(403, selfRefusal);
        return std::nullopt;
    }
    UserRecord *member = userId ? m_context.state.userById(static_cast<int>(*userId)) : nullptr;
    // The cashier test shields owners and admins: they cannot be demoted or removed this way. A
    // missing user_id ends here too, through the null pointer.
    if (!member || member->storeId != storeId || member->role != "cashier") {
        refusal = HttpReply::message(404, "Pessoa não encontrada nesta equipe.");
        return std::nullopt;
    }
    // `member` points into the state's own record, so the handlers' writes take effect there
    // directly.
    return MemberChange{std::move(*body), member, storeId};
}

HttpReply TeamApi::changeMemberRole(HttpRequest &request)
{
    HttpReply refusal;
    const auto change = requireMemberChange(request, "Você não pode trocar a sua própria função.", refusal);
    if (!change)
        return refusal;
    const int storeId = change->storeId;
    UserRecord *member = change->member;
    const auto roleId = jsonInt(change->body, "role_id");
    const auto role = roleId ? m_context.state.roles.find(static_cast<int>(*roleId)) : m_context.state.roles.end();
    if (role == m_context.state.roles.end() || role->second.storeId != storeId)
        return HttpReply::message(422, "Escolha uma função desta equipe.");
    // The id and the permission copy are set together; changing the id alone would leave the
    // person with the rights of the former role.
    member->roleId = role->second.id;
    member->permissions = role->second.permissions;
    return HttpReply::json(200, {{"data", teamJson(storeId)}});
}

HttpReply TeamApi::removeMember(HttpRequest &request)
{
    HttpReply refusal;
    const auto change = requireMemberChange(request, "Você não pode remover a si mesmo da equipe.", refusal);
    if (!change)
        return refusal;
    const int storeId = change->storeId;
    UserRecord *member = change->member;
    // The account stays; it just no longer reaches this store.
    member->storeId = 0;
    member->roleId.reset();
    // An empty list, not an absent one: without a list teamApiHoldsTeamManage() would fall back to
    // the cashier defaults, whereas this grants nothing.
    member->permissions = Json::array();
    return HttpReply::json(200, {{"data", teamJson(storeId)}});
}

// In the member routes {id} is the team, and for PUT and DELETE the person comes as "user_id" in
// the body, so DELETE needs a body as well. The handlers capture `this`, so this object has to
// live as long as the router can call them.
void TeamApi::addRoutes(HttpRouter &router)
{
    router.add("GET", "/api/roles", [this](HttpRequest &r) { return listRoles(r); });
    router.add("POST", "/api/roles", [this](HttpRequest &r) { return saveRole(r, true); });
    router.add("PUT", "/api/roles/{id}", [this](HttpRequest &r) { return saveRole(r, false); });
    router.add("DELETE", "/api/roles/{id}", [this](HttpRequest &r) { return deleteRole(r); });
    router.add("GET", "/api/teams", [this](HttpRequest &r) { return listTeams(r); });
    router.add("POST", "/api/teams/{id}/members", [this](HttpRequest &r) { return addMember(r); });
    router.add("PUT", "/api/teams/{id}/members", [this](HttpRequest &r) { return changeMemberRole(r); });
    router.add("DELETE", "/api/teams/{id}/members", [this](HttpRequest &r) { return removeMember(r); });
}
