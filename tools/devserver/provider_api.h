#pragma once

#include "http_router.h"

struct DevContext;
struct ProviderRecord;

// The backend's connection calls: list, create, delete, (re)start and finish a sign-in, and the
// token write-back of the direct marketplaces.
class ProviderApi
{
public:
    explicit ProviderApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);
    // What a pending sign-in shows: for iFood an activation code and address.
    void freshAuthData(ProviderRecord &provider);

private:
    ProviderRecord *ownProvider(const HttpRequest &request, HttpReply &refusal);
    HttpReply create(HttpRequest &request);
    HttpReply authenticate(HttpRequest &request);
    HttpReply patch(HttpRequest &request);

    DevContext &m_context;
};
