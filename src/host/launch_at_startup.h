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
    // The person turned opening at login off: the entry says Hidden=true (or the desktop's own
    // switch is off), or it is gone although we made one. A start does not undo that.
    static bool wasTurnedOff();
    // Marks the entries we write, so that purging the package removes those and no other.
    static constexpr const char *kMadeByUs = "X-Ridodor-Made=true";
    // Kept beside our settings once we registered: an entry missing then was removed on purpose.
    static QString registeredMarkPath();
    // Writes or removes the file; false when the file system refused.
    static bool setEnabled(bool enabled, const QString &executable);
};
