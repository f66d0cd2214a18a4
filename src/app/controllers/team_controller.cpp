/*
 * Loads teams and roles and passes changes to them on to the two services. A change puts the
 * overlay up, awaits the service, then takes the overlay down before its notice appears, on
 * success and failure alike. The controller holds no list of its own: callers get the service's
 * answer as the return value. Failures are rethrown, so callers must catch them, except in
 * doDeleteFuncao, which turns them into false.
 */
#include "team_controller.h"

#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"

#include <QPointer>

TeamController::TeamController(QObject *parent) : QObject(parent) {}

QCoro::Task<QList<Team>> TeamController::doGetTeams()
{
    // The controller can be destroyed while this coroutine waits for getTeams(), as it is dropped
    // at sign-out. Locals such as teams live on in the coroutine frame, but loading is a member,
    // so self is tested before each write that follows the await.
    QPointer<TeamController> self(this);
    loading.setValue(true);
    QList<Team> teams;
    try {
        teams = co_await m_teamService.getTeams();
    } catch (const std::exception &error) {
        if (self)
            loading.setValue(false);
        AppToasts::showError(error);
        throw;
    }
    if (self)
        loading.setValue(false);
    co_return teams;
}

QCoro::Task<FuncaoService::Funcoes> TeamController::doGetFuncoes()
{
    co_return co_await m_funcaoService.getFuncoes();
}

QCoro::Task<Funcao> TeamController::doSaveFuncao(Funcao funcao)
{
    // An id of 0 goes to createFuncao and an id of 7 to updateFuncao; the same flag picks the
    // overlay text and the closing notice.
    const bool creating = funcao.id == 0;
    LoadingOverlay::show(creating ? QStringLiteral("Criando função...") : QStringLiteral("Salvando função..."));
    Funcao saved;
    try {
        if (creating)
            saved = co_await m_funcaoService.createFuncao(funcao);
        else
            saved = co_await m_funcaoService.updateFuncao(funcao);
    } catch (const std::exception &error) {
        // The rethrow below skips the hide() after the try block, so the overlay has to come down
        // here or it would stay over the page.
        LoadingOverlay::hide();
        AppToasts::showError(error);
        throw;
    }
    LoadingOverlay::hide();
    AppToasts::success(creating ? QStringLiteral("Função criada!") : QStringLiteral("Função salva!"));
    co_return saved;
}

QCoro::Task<bool> TeamController::doDeleteFuncao(Funcao funcao)
{
    LoadingOverlay::show(QStringLiteral("Removendo função..."));
    try {
        co_await m_funcaoService.deleteFuncao(funcao.id);
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        co_return false;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Função removida!"));
    co_return true;
}

QCoro::Task<Team> TeamController::doAddMember(qint64 teamId, User member, qint64 roleId)
{
    LoadingOverlay::show(QStringLiteral("Criando membro..."));
    Team team;
    try {
        // member is moved into the call and must not be read after this line.
        team = co_await m_teamService.addMember(teamId, std::move(member), roleId);
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        throw;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Membro adicionado com sucesso!"));
    co_return team;
}

QCoro::Task<Team> TeamController::doUpdateMemberRole(qint64 teamId, qint64 userId, qint64 roleId)
{
    LoadingOverlay::show(QStringLiteral("Alterando a função..."));
    Team team;
    try {
        team = co_await m_teamService.updateMemberRole(teamId, userId, roleId);
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        throw;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Função alterada!"));
    co_return team;
}

QCoro::Task<Team> TeamController::doRemoveMemberFromTeam(qint64 teamId, qint64 userId)
{
    LoadingOverlay::show(QStringLiteral("Removendo membro..."));
    Team team;
    try {
        team = co_await m_teamService.removeMemberFromTeam(teamId, userId);
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        throw;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Membro removido da equipe!"));
    co_return team;
}
