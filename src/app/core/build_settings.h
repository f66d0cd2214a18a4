#pragma once

#include <QString>

// Compiled-in settings, each overridable by the environment variable of the same name, except
// the installer key, which only the build sets.
namespace BuildSettings {
QString backendUrl();
QString storefrontDomain();
QString realtimeUrl();
QString realtimeKey();
QString firebaseOptions();
QString sentryDsn();
QString ifoodUrl();
QString ifoodClientId();
QString ifoodClientSecret();
QString deliveryMuchUrl();
QString entregasUrl();
QString entregasSiteUrl();
QString anotaAiHelpUrl();
QString updatePublicKey();
QString patchManifestUrl();
// Inactivity time-out of a transfer.
int httpTimeoutMs();
// Whole-transfer deadline: a server that drips bytes resets the inactivity time-out forever.
int httpDeadlineMs();
double timeScale();
QString appId();
QString version();

// Replaces a setting (by its variable name) in this process until cleared, ahead of the
// environment; nothing is stored. Training points the app at its own simulator this way.
void setRunOverride(const char *name, const QString &value);
void clearRunOverrides();
} // namespace BuildSettings
