/*
 * Builds one confirmed delivery order of a chosen length for benchmarks, by filling a JSON
 * template and reading it through Order::fromJson.
 */
#pragma once

#include "models/order.h"

// An order of `items` lines, each with two options in one group and a sub-option.
inline Order benchOrder(int items, const QString &displayId = QStringLiteral("1001"))
{
    // The totals are fixed text and don't follow the number of items, so they can't be used to
    // check sums.
    Json json = Json::parse(R"({"display_id":"1001","status":"confirmed","provider_created_at":"2026-04-02T12:00:00Z",
        "order_type":"delivery","is_scheduled":false,"sub_total":"250","delivery_fee":"7","total":"257",
        "payment_method_description":"Dinheiro","troco":"300","customer":{"name":"Cliente de Teste","phone":"(16) 99999-0000"},
        "delivery_address":{"id":1,"customer_id":2,"street_name":"Rua das Flores","street_number":"120","neighborhood":"Centro","city":"São Carlos"},
        "products":[]})");
    json["display_id"] = displayId.toStdString();
    // Product names are numbered from 1, so each line has its own text. Zero or a negative count
    // leaves the product list empty.
    for (int i = 0; i < items; ++i) {
        json["products"].push_back(Json::parse(QStringLiteral(
            R"({"product":{"name":"Pizza número %1 com nome comprido","price":"39.9"},"quantity":2,"unit_price":"39.90","observation":"Sem cebola",
               "options":[{"option":{"name":"Borda recheada de catupiry","price":"8.5"},"group":{"id":3,"name":"Bordas"},"quantity":1,"unit_price":"8.50",
                           "sub_options":[{"sub_option":{"name":"Extra","price":"2"},"quantity":1,"unit_price":"2"}]},
                          {"option":{"name":"Azeitona","price":"1.5"},"group":{"id":3,"name":"Bordas"},"quantity":2,"unit_price":"1.50"}]})")
            .arg(i + 1).toStdString()));
    }
    return Order::fromJson(json);
}
