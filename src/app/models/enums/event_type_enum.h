#pragma once

#include "order_status_enum.h"

#include <QList>
#include <QString>
#include <optional>

// What happened to a marketplace order. name() is what the backend receives as the event's status.
class EventTypeEnum
{
public:
    // New values go last: journals written by older builds keep their meaning.
    enum Value { created, confirmed, readyPickup, dispatched, concluded, cancelled, handshakeDispute, handshakeSettlement,
                 finishingPreparation };
    constexpr EventTypeEnum(Value value = created) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const EventTypeEnum &) const = default;

    QString name() const;
    static const QList<EventTypeEnum> &values();

    // The status the event brings the order to; none for the negotiation events.
    std::optional<OrderStatusEnum> status() const;
    // True when the event would take an order that stands at `current` back along its day: a
    // "created" retried after the operator accepted, a DSP walked after its CON (a poll is taken
    // newest first, and iFood does not promise its events in order). Saving it would undo a move.
    bool isStaleFor(OrderStatusEnum current) const;

private:
    Value m_value;
};
