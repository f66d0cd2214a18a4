/*
 * Answers each setting from the first of three places that has it: an override made in this
 * process, the environment variable, the compiled-in default. The update key and the version skip
 * the first two. Overrides sit in one hash behind a read-write lock, so getters on several threads
 * read together. Nothing is cached here, so a changed override shows at the next call.
 */
#include "build_settings.h"

#include "build_settings_defaults.h"

#include <QHash>
#include <QReadWriteLock>
#include <QtGlobal>

namespace {
QReadWriteLock g_overrideLock;
QHash<QByteArray, QString> g_overrides;

QString setting(const char *name, const char *fallback)
{
    {
        QReadLocker lock(&g_overrideLock);
        if (!g_overrides.isEmpty()) {
            const auto it = g_overrides.constFind(QByteArray(name));
            if (it != g_overrides.cend())
                return *it;
        }
    }
    // Set but empty still counts as set: an empty RIDODOR_SENTRY_DSN gives an empty text, not the
    // compiled-in one.
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QString::fromUtf8(fallback);
}
} // namespace

namespace BuildSettings {
using namespace ridodor::defaults;

void setRunOverride(const char *name, const QString &value)
{
    QWriteLocker lock(&g_overrideLock);
    g_overrides.insert(QByteArray(name), value);
}

void clearRunOverrides()
{
    QWriteLocker lock(&g_overrideLock);
    g_overrides.clear();
}

QString backendUrl() { return setting("RIDODOR_BACKEND_URL", kBackendUrl); }
QString storefrontDomain() { return setting("RIDODOR_STOREFRONT_DOMAIN", kStorefrontDomain); }
QString realtimeUrl() { return setting("RIDODOR_REALTIME_URL", kRealtimeUrl); }
QString realtimeKey() { return setting("RIDODOR_REALTIME_KEY", kRealtimeKey); }
QString firebaseOptions() { return setting("RIDODOR_FIREBASE_OPTIONS", kFirebaseOptions); }
QString sentryDsn() { return setting("RIDODOR_SENTRY_DSN", kSentryDsn); }
QString ifoodUrl() { return setting("RIDODOR_IFOOD_URL", kIfoodUrl); }
QString ifoodClientId() { return setting("RIDODOR_IFOOD_CLIENT_ID", kIfoodClientId); }
QString ifoodClientSecret() { return setting("RIDODOR_IFOOD_CLIENT_SECRET", kIfoodClientSecret); }
QString deliveryMuchUrl() { return setting("RIDODOR_DELIVERYMUCH_URL", kDeliveryMuchUrl); }
QString entregasUrl() { return setting("RIDODOR_ENTREGAS_URL", kEntregasUrl); }
QString entregasSiteUrl() { return setting("RIDODOR_ENTREGAS_SITE_URL", kEntregasSiteUrl); }
QString anotaAiHelpUrl() { return setting("RIDODOR_ANOTAAI_HELP_URL", kAnotaAiHelpUrl); }
// Compiled in only: whoever can set our environment must not choose which installers we trust.
QString updatePublicKey() { return QString::fromUtf8(kUpdatePublicKey); }
QString patchManifestUrl() { return setting("RIDODOR_PATCH_MANIFEST_URL", kPatchManifestUrl); }
QString appId() { return setting("RIDODOR_APP_ID", kAppId); }
QString version() { return QString::fromUtf8(kVersion); }

int httpTimeoutMs()
{
    bool ok = false;
    const int value = setting("RIDODOR_HTTP_TIMEOUT_MS", kHttpTimeoutMs).toInt(&ok);
    // Text that is not a whole number ("30s"), zero and negatives all end at 30000 ms; "5000"
    // gives 5000.
    return ok && value > 0 ? value : 30000;
}

int httpDeadlineMs()
{
    bool ok = false;
    const int value = setting("RIDODOR_HTTP_DEADLINE_MS", kHttpDeadlineMs).toInt(&ok);
    return ok && value > 0 ? value : 60000;
}

double timeScale()
{
    bool ok = false;
    const double value = setting("RIDODOR_TIME_SCALE", kTimeScale).toDouble(&ok);
    return ok && value > 0 ? value : 1.0;
}
} // namespace BuildSettings
