#include "provider_ifood_service.h"

#include "core/build_settings.h"
#include "core/errors.h"
#include "core/timing.h"
#include "marketplace_path.h"
#include "marketplace_router.h"
#include "models/ifood/ifood_event_codes.h"



namespace {
const QString kIfoodOrdersPath = QStringLiteral("order/v1.0/orders/");
const QString kIfoodDisputesPath = QStringLiteral("order/v1.0/disputes/");
const QString kIfoodDisputeFallback = QStringLiteral("Erro ao rejeitar a solicitação.");

// Passes on the exact status, or on alsoStatus when that is not negative; another 2xx counts as a
// failure too. The error carries the message of the response, and the caller's fallback when that
// is empty.
void expectIfood(const HttpResponse &response, int status, const QString &fallback, int alsoStatus = -1)
{
    if (response.status == status || (alsoStatus >= 0 && response.status == alsoStatus))
        return;
    const QString message = response.message();
    throw defaultException(message.isEmpty() ? fallback : message);
}

Json ifoodAckBody(const QStringList &ids)
{
    Json body = Json::array();
    for (const auto &id : ids) {
        Json item = Json::object();
        item["id"] = JsonRead::toStd(id);
        body.push_back(std::move(item));
    }
    return body;
}

// An absent reason gives {} without the key, while a reason that is present but empty is still
// sent as an empty text.
Json ifoodReasonBody(const std::optional<QString> &reason)
{
    Json body = Json::object();
    if (reason)
        body["reason"] = JsonRead::toStd(*reason);
    return body;
}

Json ifoodAlternativeBody(const QString &type, const Json &metadata)
{
    Json body = Json::object();
    body["type"] = JsonRead::toStd(type);
    body["metadata"] = metadata;
    return body;
}

// In this order: iFood's token endpoint is picky, and tests pin it.
QueryItems ifoodRefreshForm(const Provider &provider)
{
    QueryItems form;
    form.append({QStringLiteral("grantType"), QStringLiteral("refresh_token")});
    form.append({QStringLiteral("clientId"), BuildSettings::ifoodClientId()});
    form.append({QStringLiteral("clientSecret"), BuildSettings::ifoodClientSecret()});
    // A connection without a refresh token refreshes with its access token.
    form.append({QStringLiteral("refreshToken"), provider.refreshToken.value_or(provider.token.value_or(QString()))});
    return form;
}

} // namespace

ProviderIfoodService::ProviderIfoodService(std::optional<QString> baseUrl)
    : BaseService(baseUrl.value_or(BuildSettings::ifoodUrl()), false)
{
}

QCoro::Task<Provider> ProviderIfoodService::useTokenOf(Provider provider)
{
    Provider fresh = co_await MarketplaceRouter::freshConnection(std::move(provider));
    setHeader("authorization", "Bearer " + fresh.token.value_or(QString()).toUtf8());
    co_return fresh;
}

QCoro::Task<QList<Event>> ProviderIfoodService::poll(Provider provider)
{
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await get(QStringLiteral("events/v1.0/events:polling"));
    expectStatus(response, 200, 204);
    const Json &body = response.json;
    if (!body.is_array() || body.empty())
        co_return QList<Event>{};

    // Read everything before acknowledging: a document we cannot read fails the poll and
    // iFood delivers it again.
    QList<Event> events;
    QStringList ids;
    QStringList unread;
    for (const auto &element : body) {
        if (auto event = Event::fromIfoodEvent(element, provider))
            events << *event;
        else
            unread << QString::fromStdString(element.value("code", std::string("?")));
        ids << JsonRead::requireText(element, "id");
    }
    MarketplaceRouter::keepBeforeAcknowledging(events);
    co_await ack(provider, ids);
    // Codes with no move of ours (and events of no order) are acknowledged all the same, or
    // iFood would send them for ever; the tally and the log say which.
    for (const QString &code : unread)
        IfoodEventCodes::noteAcknowledgedWithoutMove(code);
    co_return events;
}

QCoro::Task<bool> ProviderIfoodService::ack(Provider provider, QStringList ids)
{
    provider = co_await useTokenOf(provider);
    const HttpResponse response =
        co_await post(QStringLiteral("events/v1.0/events/acknowledgment"), ifoodAckBody(ids));
    expectStatus(response, 202);
    co_return true;
}

// Does not call useTokenOf: getToken leads here when the token is stale, so asking it for a token
// would wait on the very refresh that is running. Fields are read before the provider is changed,
// so an incomplete answer throws and leaves no half-updated connection.
QCoro::Task<Provider> ProviderIfoodService::refreshToken(Provider provider)
{
    const QueryItems form = ifoodRefreshForm(provider);
    const HttpResponse response = co_await postForm(QStringLiteral("authentication/v1.0/oauth/token"), form);
    expectStatus(response, 200);
    const Json &body = response.json;
    const QString token = JsonRead::requireText(body, "accessToken");
    const qint64 lifetime = JsonRead::requireInt(body, "expiresIn");
    const auto refresh = JsonRead::optText(body, "refreshToken");
    provider.token = token;
    // iFood may leave the refresh token out; the old one is then kept for the next refresh.
    if (refresh)
        provider.refreshToken = refresh;
    // An expiresIn of 3600 is recorded as 3570 s from now. getToken accepts a token up to 30 s
    // past the recorded time, which adds up to the full 3600.
    provider.tokenExpiration = AppClock::now().addSecs(lifetime - 30);
    co_return provider;
}

QCoro::Task<Json> ProviderIfoodService::getOrder(Provider provider, Event event)
{
    const QString fallback = QStringLiteral("Erro ao obter pedido");
    const QString path = kIfoodOrdersPath + MarketplacePath::segment(event.orderId, fallback);
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await get(path);
    expectIfood(response, 200, fallback);
    if (!response.isJson)
        throw JsonParseError(QStringLiteral("order"), QStringLiteral("não é JSON"));
    co_return MarketplaceRouter::relayMap(response.json, event.type.name(), provider.id, &event.payload);
}

// Shared path of the order calls: with the order segment 123 and the action /confirm it posts to
// order/v1.0/orders/123/confirm and expects 202. The arguments are taken by value because the
// wrappers return this task without awaiting it, and their own locals are gone while it runs.
QCoro::Task<> ProviderIfoodService::orderAction(Order order, QString action, QString fallback, std::optional<Json> body)
{
    // Without a connection there is no token and without the marketplace's id no path, so this
    // fails before anything is sent.
    if (!order.provider || !order.providerOrderId)
        throw defaultException(fallback);
    const QString path = kIfoodOrdersPath + MarketplacePath::segment(*order.providerOrderId, fallback) + action;
    co_await useTokenOf(*order.provider);
    const HttpResponse response = co_await post(path, std::move(body));
    expectIfood(response, 202, fallback);
}

QCoro::Task<> ProviderIfoodService::confirmOrder(Order order)
{
    return orderAction(std::move(order), QStringLiteral("/confirm"), QStringLiteral("Erro ao confirmar o pedido"));
}

QCoro::Task<> ProviderIfoodService::startPreparation(Order order)
{
    return orderAction(std::move(order), QStringLiteral("/startPreparation"),
                       QStringLiteral("Erro ao iniciar o preparo do pedido"));
}

QCoro::Task<> ProviderIfoodService::readyToPickup(Order order)
{
    return orderAction(std::move(order), QStringLiteral("/readyToPickup"), QStringLiteral("Erro ao alterar o pedido"));
}

QCoro::Task<> ProviderIfoodService::dispatch(Order order)
{
    return orderAction(std::move(order), QStringLiteral("/dispatch"), QStringLiteral("Erro ao alterar o pedido"));
}

QCoro::Task<> ProviderIfoodService::requestCancellation(Order order, IfoodCancelReason reason)
{
    return orderAction(std::move(order), QStringLiteral("/requestCancellation"),
                       QStringLiteral("Erro ao solicitar cancelamento"), reason.toIfoodJson());
}

QCoro::Task<QList<IfoodCancelReason>> ProviderIfoodService::getCancelationReasons(Order order)
{
    const QString fallback = QStringLiteral("Erro ao obter os motivos de cancelamento");
    if (!order.provider || !order.providerOrderId)
        throw defaultException(fallback);
    const QString path =
        kIfoodOrdersPath + MarketplacePath::segment(*order.providerOrderId, fallback) + QStringLiteral("/cancellationReasons");
    co_await useTokenOf(*order.provider);
    const HttpResponse response = co_await get(path);
    expectIfood(response, 200, fallback);
    // Anything but a list throws, so an empty result means that iFood offered no reasons and not
    // that the answer was unreadable.
    if (!response.json.is_array())
        throw JsonParseError(QStringLiteral("cancellationReasons"), QStringLiteral("não é uma lista"));
    QList<IfoodCancelReason> reasons;
    for (const auto &item : response.json)
        reasons << IfoodCancelReason::fromJson(item);
    co_return reasons;
}

QCoro::Task<> ProviderIfoodService::disputeAnswer(QString path, Json body, Provider provider)
{
    provider = co_await useTokenOf(provider);
    const HttpResponse response = co_await post(path, std::move(body));
    expectIfood(response, 201, kIfoodDisputeFallback);
}

QCoro::Task<> ProviderIfoodService::acceptCancellation(QString disputeId, Provider provider, std::optional<QString> reason)
{
    const QString path =
        kIfoodDisputesPath + MarketplacePath::segment(disputeId, kIfoodDisputeFallback) + QStringLiteral("/accept");
    return disputeAnswer(path, ifoodReasonBody(reason), std::move(provider));
}

QCoro::Task<> ProviderIfoodService::rejectCancellation(QString disputeId, Provider provider, QString reason)
{
    const QString path =
        kIfoodDisputesPath + MarketplacePath::segment(disputeId, kIfoodDisputeFallback) + QStringLiteral("/reject");
    return disputeAnswer(path, ifoodReasonBody(reason), std::move(provider));
}

QCoro::Task<> ProviderIfoodService::cancellationAlternative(IfoodDisputeAlternative alternative, QString disputeId,
                                                            Json metadata, Provider provider)
{
    const QString path = kIfoodDisputesPath + MarketplacePath::segment(disputeId, kIfoodDisputeFallback)
                         + QStringLiteral("/alternatives/") + MarketplacePath::segment(alternative.id, kIfoodDisputeFallback);
    return disputeAnswer(path, ifoodAlternativeBody(alternative.type, metadata), std::move(provider));
}
