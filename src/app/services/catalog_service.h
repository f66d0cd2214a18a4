#pragma once

#include "base_service.h"
#include "models/storefront_status.h"

// The backend's storefront endpoints ("catalog/..."). Holds no state: each call is one request,
// its reply read into the catalog records or into the common error.
class CatalogService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST catalog/store/pause {"paused": paused}. The reply's status also goes to
    // storefrontStatus, so the board's banner shows it at once.
    QCoro::Task<StorefrontStatus> pauseStore(bool paused);
    // POST catalog/store/open {}: opens a store that is closed only by its hours. Same reply.
    QCoro::Task<StorefrontStatus> openStore();

private:
    static StorefrontStatus publishStorefront(const HttpResponse &response);
};
