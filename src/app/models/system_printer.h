#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// A printer of the operating system as the print service lists it. The stored form keeps the keys
// that earlier versions wrote, so saved printers keep reading.
struct SystemPrinter {
    QString url; // the printer's URI as the print service reports it
    QString name; // the destination name jobs are sent to
    std::optional<QString> model;
    std::optional<QString> location;
    std::optional<QString> comment;
    bool isDefault = false;
    bool isAvailable = true;

    // Throws JsonParseError when "url" is not text.
    static SystemPrinter fromMap(const Json &json);
    Json toMap() const;
};
