#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// Where a delivery order goes.
struct DeliveryAddress {
    qint64 id = 0;
    std::optional<qint64> providerId;
    qint64 customerId = 0;
    std::optional<QString> formattedAddress;
    QString streetName;
    std::optional<QString> streetNumber;
    std::optional<QString> neighborhood;
    std::optional<QString> complement;
    std::optional<QString> postalCode;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> reference;
    std::optional<double> latitude;
    std::optional<double> longitude;

    static DeliveryAddress fromJson(const Json &json);
    Json toJson() const;

    // "Rua, 12 - Bairro - complemento - referência"; a blank piece goes together with its separator.
    QString description() const;
    // The street line of the receipt: "Rua, 12", or the street alone without a number.
    QString streetLine() const;

    // Present and not blank.
    static bool filled(const std::optional<QString> &text);
};
