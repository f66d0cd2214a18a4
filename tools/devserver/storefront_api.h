#pragma once

#include "http_router.h"

#include <map>

struct DevContext;

// The backend's storefront switch: pause, resume and open out of hours. The state it answers is
// the one the heartbeat hands out, so the client reads its own change back.
class StorefrontApi
{
public:
    explicit StorefrontApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

private:
    HttpReply pause(HttpRequest &request);
    HttpReply open(HttpRequest &request);
    // PUT /__control/storefront: replaces the store's status (tests and the demo set any form).
    HttpReply setStatus(HttpRequest &request);

    DevContext &m_context;
    // Per store, the status a pause replaced: resuming gives it back. Written by every pause,
    // read only while the store is paused, so a reset leaves nothing that matters.
    std::map<int, Json> m_beforePause;
};
