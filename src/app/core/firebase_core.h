#pragma once

#include <QString>

// Stand-in for the Firebase core: the desktop build only checks the project options.
namespace FirebaseCore {
// True when the options are a JSON object with non-empty apiKey, appId and projectId.
bool initialize(const QString &optionsJson);
bool isInitialized();
} // namespace FirebaseCore
