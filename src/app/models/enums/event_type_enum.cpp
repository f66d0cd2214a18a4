#include "event_type_enum.h"

QString EventTypeEnum::name() const
{
    switch (m_value) {
    case created: return QStringLiteral("created");
    case confirmed: return QStringLiteral("confirmed");
    case readyPickup: return QStringLiteral("readyPickup");
    case dispatched: return QStringLiteral("dispatched");
    case concluded: return QStringLiteral("concluded");
    case cancelled: return QStringLiteral("cancelled");
    case handshakeDispute: return QStringLiteral("handshakeDispute");
    case handshakeSettlement: return QStringLiteral("handshakeSettlement");
    case finishingPreparation: return QStringLiteral("finishingPreparation");
    }
    return {};
}

const QList<EventTypeEnum> &EventTypeEnum::values()
{
    static const QList<EventTypeEnum> all{created,    confirmed,        readyPickup,         dispatched,          concluded,
                                          cancelled,  handshakeDispute, handshakeSettlement, finishingPreparation};
    return all;
}

std::optional<OrderStatusEnum> EventTypeEnum::status() const
{
    switch (m_value) {
    case created: return OrderStatusEnum::created;
    case confirmed: return OrderStatusEnum::confirmed;
    case finishingPreparation: return OrderStatusEnum::finishingPreparation;
    case readyPickup: return OrderStatusEnum::readyPickup;
    case dispatched: return OrderStatusEnum::dispatched;
    case concluded: return OrderStatusEnum::concluded;
    case cancelled: return OrderStatusEnum::cancelled;
    case handshakeDispute:
    case handshakeSettlement: return std::nullopt;
    }
    return std::nullopt;
}

bool EventTypeEnum::isStaleFor(OrderStatusEnum current) const
{
    // Statuses compare in the order of an order's day; cancelled comes last, so even a concluded
    // order can still be cancelled (a dispute after delivery) but nothing follows a cancellation.
    const auto brings = status();
    return brings && *brings < current;
}
