#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// A complained-about option of an item in a dispute.
struct IfoodGarnishItem {
    QString id;
    int quantity = 0;
    // Reais; iFood sends centavos.
    double amount = 0;
    std::optional<QString> reason;

    static IfoodGarnishItem fromJson(const Json &json);
};
