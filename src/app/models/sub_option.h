#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// An option chosen inside an option (a sauce of a side).
struct SubOption {
    std::optional<qint64> id;
    std::optional<qint64> providerId;
    std::optional<QString> providerSubOptionId;
    QString name;
    double price = 0;
    std::optional<Json> data;

    static SubOption fromJson(const Json &json);
    Json toJson() const;
};
