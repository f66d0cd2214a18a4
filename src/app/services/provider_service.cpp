#include "provider_service.h"

#include "core/errors.h"

#include <QUrl>

QCoro::Task<QList<Provider>> ProviderService::getProviders()
{
    const HttpResponse response = co_await get(QStringLiteral("providers"));
    expectStatus(response, 200);
    const Json &body = dataOf(response);
    if (!body.is_array())
        throw JsonParseError(QStringLiteral("providers"), QStringLiteral("não é uma lista"));
    QList<Provider> providers;
    for (const auto &item : body)
        providers << Provider::fromJson(item);
    co_return providers;
}

QCoro::Task<Provider> ProviderService::update(Provider provider)
{
    const QString path = QStringLiteral("providers/") + QString::number(provider.id);
    const HttpResponse response = co_await patch(path, provider.toJson());
    expectStatus(response, 200);
    co_return Provider::fromJson(dataOf(response));
}
