#pragma once

#include <QString>

// Opening at login through the XDG autostart folder.
class LaunchAtStartup
{
public:
    // $XDG_CONFIG_HOME/autostart/ridodor.desktop (~/.config when unset).
    static QString desktopFilePath();
    // The file is present and not disabled.
    static bool isEnabled();
    // Writes or removes the file; false when the file system refused.
    static bool setEnabled(bool enabled, const QString &executable);
};
