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
