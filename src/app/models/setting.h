#pragma once

#include "core/json_read.h"

#include <QUrl>
#include <optional>

// Device settings and the addresses the server hands out.
struct Setting {
    bool autoPrinter = false;
    bool soundEnabled = true;
    bool orderPopup = true;
    bool updateAvailable = false;
    std::optional<QUrl> updateUrl;
    std::optional<QUrl> supportUrl;
    std::optional<QUrl> downloadsUrl;
    std::optional<QUrl> installerUrl;

    // Stored form.
    static Setting fromJson(const Json &json);
    // Server form: the device-local switches keep their defaults.
    static Setting fromApiJson(const Json &json);
    Json toJson() const;

    // Lenient address: text that does not parse as an address gives none.
    static std::optional<QUrl> parseAddress(const Json &obj, const char *key);
};
