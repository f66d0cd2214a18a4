#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// The product of an order line, as the marketplace named and priced it.
struct Product {
    std::optional<qint64> id;
    std::optional<qint64> providerId;
    std::optional<QString> providerProductId;
    QString name;
    double price = 0;
    std::optional<QString> imageUrl; // read only

    static Product fromJson(const Json &json);
    Json toJson() const;
};
