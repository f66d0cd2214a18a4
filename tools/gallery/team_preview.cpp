/*
 * Supplies made-up teams, roles and permissions, and a team page filled with them. The pieces
 * refer to one another by id and key: members point to roles, roles list permission keys, and the
 * catalogue says which key needs another, so a change to one usually has to be followed in the
 * others. The page function signs in a user, sets the shared controller's loading flag, and then
 * hands the data to the page directly.
 */
#include "team_preview.h"

#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "repositories/global_state.h"
#include "views/screens/team/team_page.h"

namespace TeamPreview {
QList<PermissaoDisponivel> catalogue()
{
    // The last argument names the key that this permission depends on, and must itself be in the
    // list, as orders.view is for orders.status. Without it, requires_ keeps its default.
    auto entry = [](const char *key, const char *group, const char *label, const char *description,
                    const char *requires_ = nullptr) {
        PermissaoDisponivel p;
        p.key = QString::fromUtf8(key);
        p.group = QString::fromUtf8(group);
        p.label = QString::fromUtf8(label);
        p.description = QString::fromUtf8(description);
        if (requires_)
            p.requires_ = QString::fromUtf8(requires_);
        return p;
    };
    return {entry("orders.view", "Pedidos", "Ver pedidos", "Enxerga o quadro de pedidos e ouve o aviso de pedido novo."),
            entry("orders.status", "Pedidos", "Mudar o status", "Aceita, prepara, despacha e conclui pedidos.", "orders.view"),
            entry("orders.create", "Pedidos", "Lançar pedido", "Lança pedidos de balcão.", "orders.view"),
            entry("catalog.view", "Cardápio", "Ver cardápio", "Abre o cardápio da loja."),
            entry("catalog.edit", "Cardápio", "Editar cardápio", "Cria, muda e pausa produtos e categorias.", "catalog.view"),
            entry("store.edit", "Loja", "Configurar a loja", "Horários, endereço, entrega e pagamento."),
            entry("reports.view", "Loja", "Ver relatórios", "Relatórios de pedidos e de vendas."),
            entry("providers.manage", "Loja", "Gerenciar conexões", "Conecta e desconecta marketplaces."),
            entry("team.manage", "Equipe", "Gerenciar equipe", "Inclui e remove pessoas e troca a função delas.")};
}

QList<Funcao> roles()
{
    Funcao atendente;
    atendente.id = 7;
    atendente.name = QStringLiteral("Atendente");
    atendente.permissions = {QStringLiteral("orders.view"), QStringLiteral("orders.status"), QStringLiteral("orders.create")};
    // Written by hand to agree with team(): Caio and Rafael have role 7, and Bianca has role 8.
    // Nobody there has role 9, so "Cozinha" sets no count.
    atendente.membersCount = 2;
    Funcao gerente;
    gerente.id = 8;
    gerente.name = QStringLiteral("Gerente");
    gerente.permissions = {QStringLiteral("orders.view"), QStringLiteral("orders.status"), QStringLiteral("catalog.view"),
                           QStringLiteral("catalog.edit"), QStringLiteral("reports.view"), QStringLiteral("team.manage")};
    gerente.membersCount = 1;
    Funcao cozinha;
    cozinha.id = 9;
    cozinha.name = QStringLiteral("Cozinha");
    cozinha.permissions = {QStringLiteral("orders.view")};
    return {atendente, gerente, cozinha};
}

Team team(bool other)
{
    auto member = [](qint64 id, const char *name, const char *email, std::optional<qint64> role) {
        User u;
        u.id = id;
        u.name = QString::fromUtf8(name);
        u.email = QString::fromUtf8(email);
        u.role = RoleEnum::cashier;
        u.funcaoId = role;
        return u;
    };
    Team t;
    if (other) {
        t.id = 6;
        t.name = QStringLiteral("Pastelaria do Zé");
        // Role 30 exists only in this store's available roles, not in roles(), so it has to be
        // looked up through the team.
        t.members = {member(21, "Lúcia Ramos", "lucia@pastelariadoze.com.br", 30)};
        Funcao balcao;
        balcao.id = 30;
        balcao.name = QStringLiteral("Balcão");
        balcao.permissions = {QStringLiteral("orders.view"), QStringLiteral("orders.status")};
        t.availableRoles = {balcao};
        return t;
    }
    t.id = 5;
    t.name = QStringLiteral("Cantina da Marta");
    t.ownerName = QStringLiteral("Marta Oliveira");
    // Joana's role id 99 matches no role in the fixtures, which gives the page a member whose role
    // cannot be found.
    t.members = {member(2, "Caio Souza", "caio@cantinadamarta.com.br", 7),
                 member(3, "Bianca Lima", "bianca@cantinadamarta.com.br", 8),
                 member(4, "Rafael Nunes", "rafael@cantinadamarta.com.br", 7),
                 member(5, "Joana Prado", "joana@cantinadamarta.com.br", 99)};
    t.availableRoles = roles();
    return t;
}

void signIn(RoleEnum role)
{
    auto user = std::make_shared<User>();
    // Id 3 is Bianca in team(), so the signed-in cashier is also one of the listed members. Owner
    // and admin share id 1, which is not in the list.
    user->id = role == RoleEnum::cashier ? 3 : 1;
    user->name = role == RoleEnum::cashier ? QStringLiteral("Bianca Lima") : QStringLiteral("Marta Oliveira");
    user->email = QStringLiteral("marta@cantinadamarta.com.br");
    user->authenticated = true;
    user->role = role;
    // The cashier gets team.manage but few other rights; the other roles get the full set of
    // permissions.
    user->permissions = role == RoleEnum::cashier ? QStringList{QStringLiteral("orders.view"), QStringLiteral("team.manage")}
                                                  : Permissao::allApiNames();
    currentUser().setValue(user);
}

TeamPage *page(RoleEnum role, int teams, bool loading)
{
    // Signing in comes first so the page is created for the right user. Loading is written on each
    // call, or the true from a loading picture would stay in the shared controller.
    signIn(role);
    ControllersManager::shared<TeamController>()->loading.setValue(loading);
    auto *p = new TeamPage(nullptr, false);
    QList<Team> list;
    // The checks add up: 0 gives an empty list, 1 the first store, and 2 or more both stores.
    if (teams >= 1)
        list << team(false);
    if (teams >= 2)
        list << team(true);
    // Roles and catalogue are passed even when there are no teams.
    p->setData(list, roles(), catalogue());
    return p;
}
} // namespace TeamPreview
