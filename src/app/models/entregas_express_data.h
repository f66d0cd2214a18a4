#pragma once

#include "core/json_read.h"

#include <QColor>
#include <QString>
#include <optional>

// The order's request to the Entregas Expressas courier service, when one was made.
struct EntregasExpressData {
    std::optional<qint64> id;
    std::optional<QString> status;      // ready-to-show label
    std::optional<QString> orderStatus; // code
    std::optional<QString> courier;
    std::optional<double> totalValue;
    std::optional<double> distance;

    static EntregasExpressData fromJson(const Json &json);

    QColor statusColor(bool dark) const;
    // Either field may carry the cancellation: the code "cancelled" or the label "Cancelado".
    bool isCancelled() const;
};
