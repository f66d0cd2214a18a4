#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// One option that can be chosen on a line item (a topping, a side).
struct Option {
    std::optional<qint64> id;
    std::optional<qint64> providerId;
    std::optional<QString> providerOptionId;
    QString name;
    double price = 0;
    std::optional<Json> data;

    static Option fromJson(const Json &json);
    Json toJson() const;
};
