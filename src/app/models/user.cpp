/*
 * Reads the signed-in account, writes its stored form and answers permission questions. The role
 * is resolved before the permissions because the default set depends on it. pode later lets the
 * user and admin roles pass without looking at the list, so the list matters only for other roles.
 */
#include "user.h"

#include "core/errors.h"
#include "core/log.h"

using namespace JsonRead;

User User::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("user"), QStringLiteral("não é um objeto"));
    User u;
    u.id = requireInt(json, "id");
    u.name = requireText(json, "name");
    u.email = requireText(json, "email");
    u.deviceToken = optText(json, "device_token");
    u.apiToken = optText(json, "api_token");
    if (json.contains("providers") && json.at("providers").is_array()) {
        for (const auto &item : json.at("providers")) {
            // The backend adds marketplaces before every desktop is updated: a connection this
            // build cannot read is left out instead of refusing the whole user.
            try {
                // Only JsonParseError skips a connection; another exception type would still end
                // the whole read.
                u.providers.append(std::make_shared<Provider>(Provider::fromJson(item)));
            } catch (const JsonParseError &e) {
                qCWarning(lcApp).noquote() << "conexão ignorada:" << e.what();
            }
        }
    }
    u.entregasExpressasActive = strictFlag(json, "entregas_expressas_active");
    u.entregasExpressasToken = optText(json, "entregas_expressas_token");

    const auto roleName = optText(json, "role");
    const auto role = roleName ? RoleEnum::fromName(*roleName) : std::nullopt;
    // An absent and an unknown role end here alike. Without the throw the record would keep its
    // default role, user, which pode grants everything.
    if (!role)
        throw JsonParseError(QStringLiteral("role"), QStringLiteral("papel desconhecido"));
    u.role = *role;

    // A role_id at the top level wins over the one in "pivot"; a null one counts as absent.
    if (json.contains("role_id") && !json.at("role_id").is_null())
        u.funcaoId = intFromText(json.at("role_id"));
    else if (json.contains("pivot") && json.at("pivot").is_object() && json.at("pivot").contains("role_id"))
        u.funcaoId = intFromText(json.at("pivot").at("role_id"));

    // An array is taken as it stands, even an empty one, which leaves no permissions. The defaults
    // below apply only when the key is missing or is not an array.
    if (json.contains("permissions") && json.at("permissions").is_array()) {
        for (const auto &item : json.at("permissions"))
            u.permissions << textOf(item);
    } else if (u.role == RoleEnum::cashier) {
        u.permissions = {Permissao(Permissao::verPedidos).apiName(), Permissao(Permissao::alterarStatus).apiName(),
                         Permissao(Permissao::lancarPedido).apiName()};
    } else {
        u.permissions = Permissao::allApiNames();
    }
    return u;
}

Json User::toJson() const
{
    Json out = Json::object();
    // 0 is the default of a record that has no id yet, so the key is left out.
    if (id > 0)
        out["id"] = id;
    out["name"] = toStd(name);
    out["email"] = toStd(email);
    // The device token, password and API token are left out when empty, unlike
    // entregas_expressas_token below, which is written as null.
    if (deviceToken)
        out["device_token"] = toStd(*deviceToken);
    if (password)
        out["password"] = toStd(*password);
    if (apiToken)
        out["api_token"] = toStd(*apiToken);
    out["entregas_expressas_active"] = entregasExpressasActive;
    out["entregas_expressas_token"] = entregasExpressasToken ? Json(toStd(*entregasExpressasToken)) : Json(nullptr);
    out["role"] = toStd(role.name());
    // Written even when empty: fromJson would read a missing key as a request for the role's
    // defaults.
    Json perms = Json::array();
    for (const auto &p : permissions)
        perms.push_back(toStd(p));
    out["permissions"] = perms;
    return out;
}

bool User::pode(Permissao permissao) const
{
    if (role == RoleEnum::user || role == RoleEnum::admin)
        return true;
    return permissions.contains(permissao.apiName());
}

QString User::getFirstName() const
{
    // "Ana Maria" has its blank at index 3 and gives "Ana". A name that begins with a blank gives
    // empty text.
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

bool User::hasExpiredProviders() const
{
    for (const auto &p : providers) {
        if (p && p->status == ProviderStatusEnum::expired)
            return true;
    }
    return false;
}
