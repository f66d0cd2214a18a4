#pragma once

#include "sub_option.h"

// A sub-option chosen inside an option of a line item.
struct SubOptionOrder {
    std::optional<qint64> id;
    SubOption subOption;
    qint64 quantity = 1;
    double unitPrice = 0;
    std::optional<Json> data;

    static SubOptionOrder fromJson(const Json &json);
    Json toJson() const;
};
