/*
 * Checks the project options and remembers the outcome of the latest call in one process-wide
 * flag, so a failed call after a good one turns isInitialized() back to false.
 */
#include "firebase_core.h"

#include "json_read.h"
#include "log.h"

namespace {
bool g_initialized = false;
}

namespace FirebaseCore {
bool initialize(const QString &optionsJson)
{
    // With exceptions off, malformed text gives a discarded value, which fails is_object().
    const Json options = Json::parse(optionsJson.toStdString(), nullptr, false);
    bool ok = options.is_object();
    for (const char *key : {"apiKey", "appId", "projectId"}) {
        if (!ok)
            break;
        const auto value = JsonRead::optText(options, key);
        ok = value && !value->isEmpty();
    }
    if (!ok)
        qCWarning(lcApp) << "Opções do Firebase inválidas; seguindo sem ele";
    g_initialized = ok;
    return ok;
}

bool isInitialized() { return g_initialized; }
} // namespace FirebaseCore
