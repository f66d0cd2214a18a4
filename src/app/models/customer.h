#pragma once

#include "core/json_read.h"
#include "provider.h"

#include <QString>
#include <optional>

// The customer of an order, as the backend sends it.
struct Customer {
    std::optional<qint64> id;
    std::optional<qint64> providerId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> phoneLocalizer;
    std::optional<QString> document;
    std::optional<Json> data;
    std::optional<Provider> provider;

    // Throws JsonParseError when "name" is missing or not text.
    static Customer fromJson(const Json &json);
    Json toJson() const;

    // Customers are the same when their ids are.
    bool sameAs(const Customer &other) const { return id == other.id; }
};
