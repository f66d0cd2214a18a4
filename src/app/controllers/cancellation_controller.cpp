/*
 * Carries the operator's answers on iFood cancellations and disputes from the dialogs to the
 * service. An answer first raises the overlay and marks the order busy, then sends the request,
 * waits for a follow-up poll of the connection, and finally lowers the overlay and reports the
 * outcome. Exceptions from an answer become a false result, while those from fetching the cancel
 * reasons reach the caller. The same base address serves the requests and decides which evidence
 * pictures may carry the connection's token.
 */
#include "cancellation_controller.h"

#include "core/build_settings.h"
#include "core/log.h"
#include "core/timing.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "controllers/order_intake.h"
#include "repositories/global_state.h"
#include "services/providers/provider_ifood_service.h"

namespace {
// Gives the port a URL really uses, so that an explicit default equals an omitted one: https with
// no port and https with :443 both give 443. Any scheme other than https falls back to 80.
int defaultPortOf(const QUrl &url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

// The settlement event follows an answer; fetch it now rather than on the next round.
QCoro::Task<> fetchSettlement(Provider provider)
{
    co_await sleepFor(std::chrono::seconds(2));
    // A failed poll is dropped here because iFood has already taken the answer. Let through, it
    // would land in the caller's catch and report an accepted answer as an error, inviting the
    // operator to send it again.
    try {
        co_await OrderIntake::pollConnection(std::move(provider));
    } catch (const std::exception &) {
    }
}
} // namespace

CancellationController::CancellationController(std::optional<QString> ifoodBaseUrl, QObject *parent)
    : QObject(parent), m_ifoodBaseUrl(std::move(ifoodBaseUrl))
{
}

QUrl CancellationController::ifoodBase() const
{
    return QUrl(m_ifoodBaseUrl.value_or(BuildSettings::ifoodUrl()));
}

QCoro::Task<QList<IfoodCancelReason>> CancellationController::doGetCancelReasons(Order order)
{
    // The service lives in this coroutine's frame, so it outlasts the request. There is no catch:
    // the caller handles a failure.
    ProviderIfoodService service(m_ifoodBaseUrl);
    co_return co_await service.getCancelationReasons(std::move(order));
}

void CancellationController::markInProgress(const Order &order)
{
    // The caller's order may be an old copy taken when the dialog opened, so the queue's copy is
    // preferred. The given order is used only when the queue has none under that id; a missing id
    // is looked up as 0.
    Order live = ordersQueue().getOrderById(order.id.value_or(0)).value_or(order);
    live.statusChangeStartedAt = AppClock::now();
    ordersQueue().moveToEnd(live);
}

void CancellationController::beginAnswer(const Order &order)
{
    // Pairs with endAnswer, which must run on success and failure alike or the overlay stays up.
    LoadingOverlay::show(QStringLiteral("Respondendo a solicitação..."));
    markInProgress(order);
}

void CancellationController::endAnswer(bool ok)
{
    LoadingOverlay::hide();
    if (ok)
        AppToasts::success(QStringLiteral("Solicitação respondida com sucesso!"));
    else
        AppToasts::error(QStringLiteral("Erro ao tentar responder a solicitação!"));
}

QCoro::Task<bool> CancellationController::doAcceptDispute(QString disputeId, Order order, Provider provider,
                                                          std::optional<QString> reason)
{
    beginAnswer(order);
    bool ok = true;
    try {
        ProviderIfoodService service(m_ifoodBaseUrl);
        co_await service.acceptCancellation(disputeId, provider, reason);
        // Awaited before endAnswer, so the overlay stays for the two-second wait and the poll as
        // well as for the request itself.
        co_await fetchSettlement(provider);
    } catch (const std::exception &error) {
        ok = false;
        qCWarning(lcHttp) << "dispute accept failed:" << error.what();
    }
    endAnswer(ok);
    co_return ok;
}

QCoro::Task<bool> CancellationController::doRejectDispute(QString disputeId, Order order, Provider provider,
                                                          QString reason)
{
    beginAnswer(order);
    bool ok = true;
    try {
        ProviderIfoodService service(m_ifoodBaseUrl);
        co_await service.rejectCancellation(disputeId, provider, reason);
        co_await fetchSettlement(provider);
    } catch (const std::exception &error) {
        ok = false;
        qCWarning(lcHttp) << "dispute reject failed:" << error.what();
    }
    endAnswer(ok);
    co_return ok;
}

QCoro::Task<bool> CancellationController::doAnswerAlternative(IfoodDisputeAlternative alternative, QString disputeId,
                                                              Order order, Provider provider, Json metadata)
{
    beginAnswer(order);
    bool ok = true;
    try {
        ProviderIfoodService service(m_ifoodBaseUrl);
        co_await service.cancellationAlternative(alternative, disputeId, metadata, provider);
        co_await fetchSettlement(provider);
    } catch (const std::exception &error) {
        ok = false;
        qCWarning(lcHttp) << "dispute alternative failed:" << error.what();
    }
    endAnswer(ok);
    co_return ok;
}

QList<NetworkImageCache::Header> CancellationController::evidenceHeaders(const QUrl &url, const Provider &provider,
                                                                         const QUrl &ifoodBase)
{
    // The token is iFood's: an address from a payload only gets it when it is iFood's own origin.
    if (!NetworkImageCache::isLoadable(url) || !provider.token || provider.token->isEmpty())
        return {};
    // Scheme, host and effective port must all match, ignoring case in the first two. With an
    // https base, the same host over http is refused, and so is the same host on port 8443. The
    // base must also have a host, otherwise two addresses without one would count as equal.
    const bool sameOrigin = url.scheme().compare(ifoodBase.scheme(), Qt::CaseInsensitive) == 0
                            && url.host().compare(ifoodBase.host(), Qt::CaseInsensitive) == 0
                            && defaultPortOf(url) == defaultPortOf(ifoodBase) && !ifoodBase.host().isEmpty();
    if (!sameOrigin)
        return {};
    return {{QByteArrayLiteral("authorization"), QByteArrayLiteral("Bearer ") + provider.token->toUtf8()}};
}

QList<NetworkImageCache::Header> CancellationController::evidenceHeaders(const QUrl &url, const Provider &provider) const
{
    return evidenceHeaders(url, provider, ifoodBase());
}
