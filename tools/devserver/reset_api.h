#pragma once

#include "http_router.h"

struct DevContext;

// Forgotten password: a 6-digit code per e-mail, written to the console instead of e-mailed.
// Codes expire and stop working after too many wrong tries.
class ResetApi
{
public:
    explicit ResetApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

    static constexpr int kValidMinutes = 15;
    static constexpr int kMaxWrongTries = 5;

private:
    HttpReply forgot(HttpRequest &request);
    HttpReply verify(HttpRequest &request);
    HttpReply reset(HttpRequest &request);
    // The waiting code of the body's e-mail when the body's code matches it; else the refusal.
    bool check(const Json &body, std::string &email, HttpReply &refusal);

    DevContext &m_context;
};
