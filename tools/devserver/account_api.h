#pragma once

#include "http_router.h"

struct DevContext;
struct UserRecord;

// The backend's account calls: sign-in (e-mail or hand-over token), sign-up, the stored sign-in
// check, the account update, the heartbeat and the settings.
class AccountApi
{
public:
    explicit AccountApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

    // The signed-in user of the bearer header; null with `refusal` set to the 401.
    static UserRecord *requireUser(DevContext &context, const HttpRequest &request, HttpReply &refusal);
    // The JSON object body; nullopt with `refusal` set to the 422.
    static std::optional<Json> requireObject(const HttpRequest &request, HttpReply &refusal);

private:
    HttpReply login(HttpRequest &request);
    HttpReply registerUser(HttpRequest &request);
    HttpReply updateUser(HttpRequest &request);
    HttpReply heartbeat(HttpRequest &request);

    DevContext &m_context;
};
