/*
 * Keeps the signed-in user's connection list in step with the backend and runs the create, remove
 * and sign-in requests. The list lives in the global user, not here; this object holds just a
 * loading flag and a fetch counter. Create, remove and confirm end a successful run with
 * refetch(), which starts a detached doGetProviders(). A QPointer taken before the await tells
 * them whether the controller still exists afterwards, while overlay, notices and the orders queue
 * are global and are used without that check.
 */
#include "provider_controller.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "repositories/global_state.h"
#include "services/provider_service.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
constexpr auto kProvidersRetry = 5s;
}

void ProviderController::setLoading(bool loading)
{
    m_loading = loading;
    emit changed();
}

QList<std::shared_ptr<Provider>> ProviderController::providers()
{
    const auto &user = currentUser().value();
    return user ? user->providers : QList<std::shared_ptr<Provider>>{};
}

void ProviderController::replaceProviders(const QList<Provider> &fresh)
{
    // A sign-out during the fetch leaves no user to write to, so the answer is dropped.
    const auto &user = currentUser().value();
    if (!user)
        return;
    QList<std::shared_ptr<Provider>> list;
    for (const Provider &p : fresh)
        list << std::make_shared<Provider>(p);
    // The list changes inside the shared User while the pointer to it stays the same, so the
    // listeners have to be notified by hand. The entries are new objects: a holder of an earlier
    // Provider pointer keeps the earlier data.
    user->providers = list;
    // The side bar's warning and every other reader of the user follow.
    currentUser().notifyListeners();
}

QCoro::Task<> ProviderController::doGetProviders()
{
    QPointer<ProviderController> self(this);
    // Each call takes the next number and compares it after every wait. If fetch 3 is sleeping
    // when fetch 4 starts, m_fetch is 4 and fetch 3 ends without touching the list or the loading
    // flag, which now belong to fetch 4.
    const quint64 fetch = ++m_fetch;
    setLoading(true);
    for (;;) {
        try {
            ProviderService service;
            const QList<Provider> fresh = co_await service.getProviders();
            if (!self || fetch != self->m_fetch)
                co_return;
            replaceProviders(fresh);
            setLoading(false);
            co_return;
        } catch (const std::exception &e) {
            qCInfo(lcApp) << "lista de conexões falhou, nova tentativa em 5 s:" << e.what();
        }
        // The wait sits outside the catch block because C++ forbids co_await inside a handler.
        co_await sleepFor(kProvidersRetry);
        // Signed out, dropped, or a newer fetch took over.
        if (!self || fetch != self->m_fetch || !currentUser().value())
            co_return;
    }
}

void ProviderController::refetch() { runDetached(doGetProviders(), QStringLiteral("lista de conexões")); }

QCoro::Task<std::optional<Provider>> ProviderController::doCreateProvider(ProviderForm form)
{
    QPointer<ProviderController> self(this);
    LoadingOverlay::show(QStringLiteral("Criando Conexão, por favor aguarde..."));
    std::optional<Provider> created;
    try {
        ProviderService service;
        created = co_await service.createProvider(std::move(form));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return std::nullopt;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Conexão criada com Sucesso!"));
    if (self)
        self->refetch();
    co_return created;
}

QCoro::Task<bool> ProviderController::doDeletedProvider(Provider provider)
{
    QPointer<ProviderController> self(this);
    LoadingOverlay::show(QStringLiteral("Removendo Conexão, por favor aguarde..."));
    try {
        ProviderService service;
        co_await service.deleteProvider(provider);
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    // The backend dropped the connection's orders with it: the board must not wait for a reload.
    QList<Order> kept;
    // Orders without a provider are kept, since they cannot belong to the removed connection. The
    // queue is set only when something left it: 5 live orders with 2 from this connection give 3
    // kept, 3 differs from 5, and the shorter list goes in. With equal sizes the queue is left
    // alone.
    const QList<Order> &live = ordersQueue().value();
    for (const Order &order : live) {
        if (!order.provider || order.provider->id != provider.id)
            kept << order;
    }
    if (kept.size() != live.size())
        ordersQueue().setValue(kept);
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Conexão Removida com Sucesso!"));
    if (self)
        self->refetch();
    co_return true;
}

QCoro::Task<std::optional<Provider>> ProviderController::doGenerateAuth(Provider provider)
{
    LoadingOverlay::show(QStringLiteral("Carregando informações, por favor aguarde..."));
    std::optional<Provider> fresh;
    try {
        ProviderService service;
        fresh = co_await service.authProvider(std::move(provider));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return std::nullopt;
    }
    // No refetch here: the copy with the sign-in data goes straight to the caller, and the list is
    // read again once doConfirmAuth succeeds.
    LoadingOverlay::hide();
    co_return fresh;
}

QCoro::Task<Provider> ProviderController::doConfirmAuth(Provider provider, Json value)
{
    QPointer<ProviderController> self(this);
    LoadingOverlay::show(QStringLiteral("Validando informações, por favor aguarde..."));
    Provider signedIn;
    try {
        ProviderService service;
        // What the panel gathered (passwords, keys) goes on the wire only: never logged here.
        signedIn = co_await service.confirmAuth(std::move(provider), std::move(value));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        // The notice has been shown by now; the rethrow lets the caller react to the refusal
        // without a second notice.
        throw;
    }
    LoadingOverlay::hide();
    if (self)
        self->refetch();
    AppToasts::success(QStringLiteral("Autenticação realizada com Sucesso!"));
    co_return signedIn;
}
