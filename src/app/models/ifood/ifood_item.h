#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// An item the customer complains about in a dispute.
struct IfoodItem {
    QString id;
    int quantity = 0;
    // Reais; iFood sends centavos.
    double amount = 0;
    std::optional<QString> reason;

    static IfoodItem fromJson(const Json &json);
};
