#pragma once

#include "http_router.h"

struct DevContext;

// The error-report intake: takes Sentry envelopes and keeps them for the control endpoints.
class SentryIntake
{
public:
    explicit SentryIntake(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);
    // Header line, then items (header line + payload of its "length", or up to the newline).
    static std::optional<Json> parseEnvelope(const QByteArray &body, std::string &error);

private:
    DevContext &m_context;
};
