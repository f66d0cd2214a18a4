#pragma once

#include "core/json_read.h"
#include "enums/event_type_enum.h"
#include "provider.h"

#include <QDateTime>
#include <optional>

// One marketplace event about an order, kept until the intake loop is done with it.
struct Event {
    QString id;
    QString orderId;
    Provider provider;
    EventTypeEnum type = EventTypeEnum::created;
    Json payload;
    QDateTime createdAt;
    bool handled = false;
    int tries = 0;

    // None for a code the loop does not follow or an event without an order.
    static std::optional<Event> fromIfoodEvent(const Json &json, const Provider &provider);
    // From an order document of the Delivery Much list; none for a stage the loop does not follow.
    static std::optional<Event> fromDeliveryMuchEvent(const Json &json, const Provider &provider);

    // The journal's form. The connection is kept as its id and marketplace only (no tokens): the
    // reader binds it to the user's live connection of that id.
    Json toJson() const;
    static Event fromJson(const Json &json);
};
