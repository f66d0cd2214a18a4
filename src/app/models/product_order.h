#pragma once

#include "option_order.h"
#include "product.h"

#include <QList>

// One line of an order.
struct ProductOrder {
    std::optional<qint64> id;
    Product product;
    qint64 quantity = 1;
    double unitPrice = 0;
    QList<OptionOrder> options;
    std::optional<QString> observation;
    std::optional<QString> size;
    std::optional<Json> data;

    static ProductOrder fromJson(const Json &json);
    Json toJson() const;

    // Options and sub-options count once per unit of the line; their own quantities do not count.
    double totalPrice() const;
};
