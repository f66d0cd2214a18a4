/*
 * Lists the teams with their members and, for users allowed to manage them, the roles. The page
 * holds plain copies of teams, roles and the permission catalogue; each change to them goes
 * through countMembers() and then rebuild(), which throws the sections away and creates new ones.
 * The sections only emit requests. These start detached coroutines that open a form or a
 * confirmation, call the controller and then update one team or reload, and each of them checks
 * after a wait that the page still exists.
 */
#include "team_page.h"

#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "views/components/team/funcao_form.h"
#include "views/components/team/member_form.h"
#include "views/components/team/team_members_section.h"
#include "views/components/team/team_roles_section.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <QScrollArea>
#include <QVBoxLayout>

TeamPage::TeamPage(QWidget *parent, bool load) : QWidget(parent), m_controller(ControllersManager::shared<TeamController>())
{
    setObjectName(QStringLiteral("teamPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("teamPageBody"));
    m_body->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(24, 24, 24, 24);
    m_bodyLayout->setSpacing(20);
    m_scroll->setWidget(m_body);

    // The loading flag only matters to the card shown in place of the teams. Once there are teams,
    // rebuilding for it would replace the sections for nothing.
    connect(&m_controller->loading, &NotifierBase::changed, this, [this] {
        if (m_teams.isEmpty())
            rebuild();
    });
    rebuild();
    if (load) {
        // The two loads run side by side and may finish in either order. Each one therefore counts
        // the members again with whatever the other has brought so far.
        runDetached(reloadTeams(), QStringLiteral("carregar equipe"));
        if (canManageRoles())
            runDetached(reloadFuncoes(), QStringLiteral("carregar funções"));
    }
}

bool TeamPage::canManageRoles()
{
    // False while nobody is signed in, which keeps the roles section out and skips its request.
    const auto &user = currentUser().value();
    return user && (user->role == RoleEnum::user || user->role == RoleEnum::admin);
}

void TeamPage::setData(QList<Team> teams, QList<Funcao> roles, QList<PermissaoDisponivel> catalogue)
{
    m_teams = std::move(teams);
    m_roles = std::move(roles);
    m_catalogue = std::move(catalogue);
    countMembers();
    rebuild();
}

QCoro::Task<> TeamPage::reloadTeams()
{
    QPointer<TeamPage> self(this);
    // Filled locally and moved into the page only after the guard, so a page closed during the
    // request is never written to.
    QList<Team> teams;
    try {
        teams = co_await m_controller->doGetTeams();
    } catch (const std::exception &) {
        // The notice is up; the page keeps what it had.
        if (self)
            self->rebuild();
        co_return;
    }
    if (!self)
        co_return;
    m_teams = std::move(teams);
    countMembers();
    rebuild();
}

QCoro::Task<> TeamPage::reloadFuncoes()
{
    QPointer<TeamPage> self(this);
    FuncaoService::Funcoes loaded;
    try {
        loaded = co_await m_controller->doGetFuncoes();
    } catch (const std::exception &) {
        // The roles and catalogue already held stay on screen, so there is nothing to redraw.
        co_return;
    }
    if (!self)
        co_return;
    m_roles = std::move(loaded.roles);
    m_catalogue = std::move(loaded.catalogue);
    countMembers();
    rebuild();
}

QCoro::Task<> TeamPage::reloadAll()
{
    QPointer<TeamPage> self(this);
    // One after the other, so the teams are counted against fresh roles. A failure to load the
    // roles is handled inside and does not stop the teams from loading.
    co_await reloadFuncoes();
    if (!self)
        co_return;
    co_await reloadTeams();
}

void TeamPage::replaceTeam(const Team &team)
{
    // Matched by id: the position in the list is kept, and a team the page does not hold is
    // ignored.
    for (auto &held : m_teams) {
        if (held.id == team.id)
            held = team;
    }
    countMembers();
    rebuild();
    // The backend's counts follow the move of a person; ours already did.
    if (canManageRoles())
        runDetached(reloadFuncoes(), QStringLiteral("funções"));
}

void TeamPage::countMembers()
{
    // A role is in use by at least the people of the teams shown: a count that lags behind the
    // teams (the roles were read before someone got the role) never says nobody uses it.
    for (Funcao &role : m_roles) {
        int members = 0;
        for (const Team &team : m_teams)
            for (const User &member : team.members)
                members += member.funcaoId == role.id ? 1 : 0;
        // The larger count wins: 0 from the backend with two holders on screen gives 2, while 5
        // from the backend with two on screen stays 5. It can only go up here, so after a removal
        // the lower number comes with the next load of the roles.
        role.membersCount = std::max(role.membersCount, members);
    }
}

QCoro::Task<> TeamPage::editFuncao(Funcao funcao)
{
    QPointer<TeamPage> self(this);
    // An empty result means nothing was saved. "New role" takes this same path with a default
    // Funcao.
    const auto saved = co_await FuncaoForm::ask(this, std::move(funcao), m_catalogue);
    if (!self || !saved)
        co_return;
    co_await reloadAll();
}

QCoro::Task<> TeamPage::deleteFuncao(Funcao funcao)
{
    QPointer<TeamPage> self(this);
    // The section passed on its own copy of the role, so the count is taken from the page again
    // before deleteMessage() is asked for the text.
    for (const Funcao &held : m_roles)
        if (held.id == funcao.id)
            funcao.membersCount = held.membersCount;
    const QString title = QStringLiteral("Apagar a função \"") + funcao.name + QStringLiteral("\"?");
    const auto confirmed =
        co_await AppDialogs::showConfirmDialog(this, QStringLiteral("Apagar"), funcao.deleteMessage(), title, true);
    // Only an explicit yes goes on; dismissing the dialog counts as a no.
    if (!self || confirmed != std::optional<bool>(true))
        co_return;
    const bool deleted = co_await m_controller->doDeleteFuncao(funcao);
    if (!self || !deleted)
        co_return;
    // Teams are reloaded as well, because they carry the roles that can be given to people.
    co_await reloadAll();
}

QCoro::Task<> TeamPage::addMember(Team team)
{
    QPointer<TeamPage> self(this);
    // Without a role there is nothing to choose in the form, so a notice says where to create one
    // and the coroutine ends there.
    if (team.availableRoles.isEmpty()) {
        co_await AppDialogs::showConfirmDialog(this, QStringLiteral("Entendi"),
                                               QStringLiteral("Toda pessoa entra com uma função, que decide o que a "
                                                              "pessoa alcança. Crie a primeira em \"Funções\", no topo desta tela."),
                                               QStringLiteral("Crie uma função antes"));
        co_return;
    }
    // The same form serves two purposes: without a member it adds a person, with one, as in
    // changeMemberRole(), it changes that person's role.
    const auto updated = co_await MemberForm::ask(this, std::move(team), std::nullopt);
    if (self && updated)
        replaceTeam(*updated);
}

QCoro::Task<> TeamPage::changeMemberRole(Team team, User member)
{
    if (team.availableRoles.isEmpty())
        co_return;
    QPointer<TeamPage> self(this);
    // The team and member were taken by value: a rebuild during the wait may delete the section
    // whose signal delivered them.
    const auto updated = co_await MemberForm::ask(this, std::move(team), std::move(member));
    if (self && updated)
        replaceTeam(*updated);
}

QCoro::Task<> TeamPage::removeMember(Team team, User member)
{
    QPointer<TeamPage> self(this);
    const auto confirmed = co_await AppDialogs::showConfirmDialog(
        this, QStringLiteral("Remover"), QStringLiteral("O acesso a esta loja acaba agora. A conta continua existindo."),
        QStringLiteral("Remover ") + member.getFirstName() + QStringLiteral("?"), true);
    if (!self || confirmed != std::optional<bool>(true))
        co_return;
    // Stays empty if the request throws, so the test below covers both that case and a reply
    // without a team.
    std::optional<Team> updated;
    try {
        updated = co_await m_controller->doRemoveMemberFromTeam(team.id, member.id);
    } catch (const std::exception &) {
        // The notice is up; the list stays as it was.
    }
    // The reply is the whole team after the removal, so it replaces the held one and no separate
    // reload of the teams is needed.
    if (self && updated)
        replaceTeam(*updated);
}

void TeamPage::rebuild()
{
    // Whatever had focus is about to go: keep the keyboard on the page.
    const bool hadFocus = m_body->isAncestorOf(QApplication::focusWidget());
    // Taking an item out of the layout makes it ours to delete, which does not delete its widget;
    // the widget goes separately. Spacers have no widget and are skipped.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        // Hidden now, deleted later: the old sections must not show beside the new ones.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    auto *title = new QLabel(QStringLiteral("Equipe"), m_body);
    title->setObjectName(QStringLiteral("teamPageTitle"));
    AppStyles::title().applyTo(title);
    m_bodyLayout->addWidget(title);

    if (canManageRoles()) {
        auto *roles = new TeamRolesSection(m_roles, m_body);
        connect(roles, &TeamRolesSection::newRequested, this,
                [this] { runDetached(editFuncao(Funcao{}), QStringLiteral("nova função")); });
        connect(roles, &TeamRolesSection::editRequested, this,
                [this](const Funcao &f) { runDetached(editFuncao(f), QStringLiteral("editar função")); });
        connect(roles, &TeamRolesSection::deleteRequested, this,
                [this](const Funcao &f) { runDetached(deleteFuncao(f), QStringLiteral("apagar função")); });
        m_bodyLayout->addWidget(roles);
    }

    if (m_teams.isEmpty()) {
        // No teams can mean "not yet" or "none came", and the loading flag tells them apart. This
        // is why the constructor rebuilds on that flag.
        auto *card = new QLabel(m_controller->loading.value() ? QStringLiteral("Carregando a equipe…")
                                                              : QStringLiteral("Equipe indisponível agora."),
                                m_body);
        card->setObjectName(QStringLiteral("teamPageState"));
        card->setAlignment(Qt::AlignCenter);
        card->setMinimumHeight(120);
        card->setProperty("muted", true);
        // The first arg call fills %1 and %2 together; the second then fills %3, the lowest marker
        // left.
        card->setStyleSheet(QStringLiteral("QLabel#teamPageState { background: %1; border: 1px solid %2; border-radius: %3px; }")
                                .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()))
                                .arg(AppRadius::lg));
        m_bodyLayout->addWidget(card);
    } else {
        for (const auto &team : m_teams) {
            QString subtitle = TeamMembersSection::kDefaultSubtitle;
            // One team needs no owner's name. From two on, each section names its owner, with a
            // general wording when the name is missing.
            if (m_teams.size() >= 2)
                subtitle = QStringLiteral("Equipe de ") + team.ownerName.value_or(QStringLiteral("outro lojista"));
            auto *section = new TeamMembersSection(team, subtitle, m_body);
            // The handlers receive references but pass copies into the coroutines, which outlive
            // the signal.
            connect(section, &TeamMembersSection::addRequested, this,
                    [this](const Team &t) { runDetached(addMember(t), QStringLiteral("incluir pessoa")); });
            connect(section, &TeamMembersSection::changeRoleRequested, this, [this](const Team &t, const User &u) {
                runDetached(changeMemberRole(t, u), QStringLiteral("trocar função"));
            });
            connect(section, &TeamMembersSection::removeRequested, this, [this](const Team &t, const User &u) {
                runDetached(removeMember(t, u), QStringLiteral("remover da equipe"));
            });
            m_bodyLayout->addWidget(section);
        }
    }
    // Added again each time, since the loop above removed the previous stretch along with the
    // sections.
    m_bodyLayout->addStretch(1);
    if (hadFocus)
        m_scroll->setFocus();
}

void TeamPage::paintEvent(QPaintEvent *)
{
    // The scroll area's viewport and the body do not fill their own background, so the colour
    // painted here shows through between the cards.
    QPainter p(this);
    p.fillRect(rect(), AppColors::background());
}
