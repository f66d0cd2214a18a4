#pragma once

#include "core/json_read.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A counter-offer the store may make instead of accepting a dispute.
struct IfoodDisputeAlternative {
    QString id;
    // "REFUND", "ADDITIONAL_TIME" or "BENEFIT".
    QString type;
    // Reais; none when iFood sent no whole number of centavos.
    std::optional<double> maxAmount;
    QList<int> allowedsAdditionalTimeInMinutes;
    QStringList allowedsAdditionalTimeReasons;

    static IfoodDisputeAlternative fromJson(const Json &json);
    // Colour of its chip in the current theme.
    QColor color() const;
    QColor color(bool dark) const;
};
