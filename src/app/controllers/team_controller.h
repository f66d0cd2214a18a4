#pragma once

#include "core/notifier.h"
#include "models/funcao.h"
#include "models/team.h"
#include "services/funcao_service.h"
#include "services/team_service.h"

#include <QCoroTask>
#include <QObject>

// Roles and members, shared by the team page and its dialogs; dropped at sign-out.
// Each change runs under the loading overlay and ends in its notice.
class TeamController : public QObject
{
    Q_OBJECT
public:
    explicit TeamController(QObject *parent = nullptr);

    // True while the teams load.
    Notifier<bool> loading{false};

    // Failures show the standard error notice and pass the error on.
    QCoro::Task<QList<Team>> doGetTeams();
    // Failures pass the error on quietly: the roles section just keeps what it had.
    QCoro::Task<FuncaoService::Funcoes> doGetFuncoes();
    // Creates when the id is 0, else updates.
    QCoro::Task<Funcao> doSaveFuncao(Funcao funcao);
    // False when it failed (after the error notice).
    QCoro::Task<bool> doDeleteFuncao(Funcao funcao);
    QCoro::Task<Team> doAddMember(qint64 teamId, User member, qint64 roleId);
    QCoro::Task<Team> doUpdateMemberRole(qint64 teamId, qint64 userId, qint64 roleId);
    QCoro::Task<Team> doRemoveMemberFromTeam(qint64 teamId, qint64 userId);

private:
    FuncaoService m_funcaoService;
    TeamService m_teamService;
};
