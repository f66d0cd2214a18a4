#pragma once

#include "option.h"
#include "option_group.h"
#include "sub_option_order.h"

#include <QList>

// An option chosen on a line item, with the group it belongs to.
struct OptionOrder {
    std::optional<qint64> id;
    Option option;
    std::optional<OptionGroup> group;
    qint64 quantity = 1;
    double unitPrice = 0;
    QList<SubOptionOrder> subOptions;
    std::optional<Json> data;

    static OptionOrder fromJson(const Json &json);
    Json toJson() const;
};
