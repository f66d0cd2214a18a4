#pragma once

#include "core/json_read.h"
#include "models/order.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QMetaType>

// Orders for the board and its dialogs, read through the real record so they look like the
// backend's.
namespace BoardFixtures {

inline Json deliveryJson()
{
    QFile file(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/order_delivery.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("order_delivery.json missing");
    return Json::parse(file.readAll().toStdString());
}

// The full delivery order of the fixtures with `extra` merged over it.
inline Order delivery(const QString &extra = {})
{
    Json json = deliveryJson();
    if (!extra.isEmpty())
        json.update(Json::parse(extra.toStdString()));
    return Order::fromJson(json);
}

// A small takeout order as the backend sends it: id, display id, status, and `extra` merged over it.
inline Json smallJson(qint64 id, const char *status, const QString &extra = {})
{
    Json json = Json::parse(R"({"display_id":"10","status":"created","provider_created_at":"2026-01-02T10:00:00Z",
                                "order_type":"takeout","is_scheduled":false,"total":"25.00",
                                "customer":{"name":"Cliente"}})");
    json["id"] = id;
    json["display_id"] = QString::number(id).toStdString();
    json["status"] = status;
    if (!extra.isEmpty())
        json.update(Json::parse(extra.toStdString()));
    return json;
}

inline Order small(qint64 id, const char *status, const QString &extra = {})
{
    return Order::fromJson(smallJson(id, status, extra));
}

} // namespace BoardFixtures

// Orders in test tables.
Q_DECLARE_METATYPE(Order)
