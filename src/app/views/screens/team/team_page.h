#pragma once

#include "models/funcao.h"
#include "models/team.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TeamController;

// The people who work the store and the roles that decide what each may do.
class TeamPage : public QWidget
{
    Q_OBJECT
public:
    explicit TeamPage(QWidget *parent = nullptr, bool load = true);

    // Owners and admins manage roles; a cashier with the right manages people only.
    static bool canManageRoles();

    // For previews and tests: show these lists as if loaded.
    void setData(QList<Team> teams, QList<Funcao> roles, QList<PermissaoDisponivel> catalogue);
    const QList<Team> &teams() const { return m_teams; }
    const QList<PermissaoDisponivel> &catalogue() const { return m_catalogue; }

    QCoro::Task<> reloadTeams();
    QCoro::Task<> reloadFuncoes();

    // The page's actions, as its buttons run them.
    QCoro::Task<> editFuncao(Funcao funcao);
    QCoro::Task<> deleteFuncao(Funcao funcao);
    QCoro::Task<> addMember(Team team);
    QCoro::Task<> changeMemberRole(Team team, User member);
    QCoro::Task<> removeMember(Team team, User member);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void countMembers();
    void replaceTeam(const Team &team);
    QCoro::Task<> reloadAll();

    std::shared_ptr<TeamController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<Team> m_teams;
    QList<Funcao> m_roles;
    QList<PermissaoDisponivel> m_catalogue;
};
