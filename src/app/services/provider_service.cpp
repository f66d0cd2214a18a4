#include "provider_service.h"

#include "core/errors.h"
#include "services/providers/marketplace_router.h"

#include <QUrl>

namespace {
// For id 7, no action gives "providers/7" and "reauthenticate" gives "providers/7/reauthenticate".
// The action is appended without encoding, so it must be a plain path word.
QString providerPath(const Provider &provider, const char *action = nullptr)
{
    QString path = QStringLiteral("providers/") + QString::number(provider.id);
    if (action)
        path += QLatin1Char('/') + QLatin1String(action);
    return path;
}
} // namespace

QCoro::Task<QList<Provider>> ProviderService::getProviders()
{
    const HttpResponse response = co_await get(QStringLiteral("providers"));
    expectStatus(response, 200);
    const Json &body = dataOf(response);
    // Anything but an array is an error, so a malformed answer is not mistaken for a store without
    // connections.
    if (!body.is_array())
        throw JsonParseError(QStringLiteral("providers"), QStringLiteral("não é uma lista"));
    QList<Provider> providers;
    for (const auto &item : body)
        providers << Provider::fromJson(item);
    co_return providers;
}

QCoro::Task<Provider> ProviderService::update(Provider provider)
{
    const HttpResponse response = co_await patch(providerPath(provider), provider.toJson());
    expectStatus(response, 200);
    co_return Provider::fromJson(dataOf(response));
}

QCoro::Task<Provider> ProviderService::createProvider(ProviderForm form)
{
    const HttpResponse response = co_await post(QStringLiteral("providers"), form.toJson());
    // Creation is answered with 201, unlike the other calls here, which expect 200.
    expectStatus(response, 201);
    co_return Provider::fromJson(dataOf(response));
}

QCoro::Task<> ProviderService::deleteProvider(Provider provider)
{
    const HttpResponse response = co_await del(providerPath(provider));
    // The body is not read; the status alone tells that the deletion went through.
    expectStatus(response, 200);
}

QCoro::Task<Provider> ProviderService::authProvider(Provider provider)
{
    // Sends the same form as update, but to the action's path and with POST.
    const HttpResponse response = co_await post(providerPath(provider, "reauthenticate"), provider.toJson());
    expectStatus(response, 200);
    co_return Provider::fromJson(dataOf(response));
}

QCoro::Task<Provider> ProviderService::confirmAuth(Provider provider, Json value)
{
    const HttpResponse response = co_await post(providerPath(provider, "authenticate"), MarketplaceRouter::getAuthData(provider, value));
    expectStatus(response, 200);
    co_return Provider::fromJson(dataOf(response));
}
