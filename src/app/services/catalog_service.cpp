#include "catalog_service.h"

#include "core/errors.h"
#include "repositories/global_state.h"

QCoro::Task<StorefrontStatus> CatalogService::pauseStore(bool paused)
{
    Json body = Json::object();
    body["paused"] = paused;
    const HttpResponse response = co_await post(QStringLiteral("catalog/store/pause"), std::move(body));
    co_return publishStorefront(response);
}

QCoro::Task<StorefrontStatus> CatalogService::openStore()
{
    const HttpResponse response = co_await post(QStringLiteral("catalog/store/open"), Json::object());
    co_return publishStorefront(response);
}

StorefrontStatus CatalogService::publishStorefront(const HttpResponse &response)
{
    expectStatus(response, 200);
    // The record reads anything leniently; a reply that is not an object would otherwise show a
    // closed store that nobody closed.
    if (!response.json.is_object())
        throw JsonParseError(QStringLiteral("storefront"), QStringLiteral("objeto esperado"));
    StorefrontStatus status = StorefrontStatus::fromJson(response.json);
    storefrontStatus().setValue(status);
    return status;
}
