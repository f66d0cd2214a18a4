#pragma once

#include "core/json_read.h"

#include <QString>

// An evidence picture of a dispute.
struct IfoodMedia {
    QString url;

    static IfoodMedia fromJson(const Json &json);
};
