#pragma once

#include "base_service.h"
#include "models/provider.h"

#include <QList>

// The store's marketplace connections on the backend.
class ProviderService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET providers
    QCoro::Task<QList<Provider>> getProviders();
    // PATCH providers/{id} with the token write-back form.
    QCoro::Task<Provider> update(Provider provider);
};
