#pragma once

#include <QList>
#include <QString>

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

private:
    Value m_value;
};
