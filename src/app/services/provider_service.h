#pragma once

#include "base_service.h"
#include "models/provider.h"
#include "models/provider_form.h"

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

    // POST providers: the new connection, pending, with what its sign-in needs in authData.
    QCoro::Task<Provider> createProvider(ProviderForm form);
    // DELETE providers/{id}
    QCoro::Task<> deleteProvider(Provider provider);
    // POST providers/{id}/reauthenticate: the connection with fresh sign-in data.
    QCoro::Task<Provider> authProvider(Provider provider);
    // POST providers/{id}/authenticate with what the sign-in panel gathered.
    QCoro::Task<Provider> confirmAuth(Provider provider, Json value);
};
