#pragma once

#include "core/json_read.h"

#include <QString>

// One Delivery Much store of a connection.
struct DeliveryMuchCompany {
    QString uuid;
    QString name;
    bool isOnline = false;
    // Minutes.
    int deliveryTime = 0;
    int pickupTime = 0;
    QString cnpj;
    QString image;

    static DeliveryMuchCompany fromJson(const Json &json);
};
