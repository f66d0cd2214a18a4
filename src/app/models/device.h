#pragma once

#include <QString>
#include <optional>

struct PackageInfo {
    QString appName;
    QString version;
    QString buildNumber;
};

// This running copy of the program; never stored.
struct Device {
    PackageInfo packageInfo;
    // A hand-over token waiting for the token sign-in.
    std::optional<QString> token;
    bool openAddProvider = false;
};
