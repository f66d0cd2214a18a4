#pragma once

#include "core/json_read.h"

#include <QString>

// A cancellation reason iFood offers for one order.
struct IfoodCancelReason {
    QString cancelCodeId;
    QString description;

    static IfoodCancelReason fromJson(const Json &json);
    // The body of requestCancellation: {cancellationCode, reason}.
    Json toIfoodJson() const;
};
