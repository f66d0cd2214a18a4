/*
 * Gives an order type its wire name and its shown label, and finds the type again from the wire
 * name.
 */
#include "order_type_enum.h"

QString OrderTypeEnum::name() const
{
    switch (m_value) {
    case delivery: return QStringLiteral("delivery");
    case indoor: return QStringLiteral("indoor");
    case takeout: return QStringLiteral("takeout");
    case dine_in: return QStringLiteral("dine_in");
    }
    return {};
}

QString OrderTypeEnum::label() const
{
    switch (m_value) {
    case delivery: return QStringLiteral("Delivery");
    case indoor: return QStringLiteral("Área interna");
    case takeout: return QStringLiteral("Retirada");
    case dine_in: return QStringLiteral("Consumo no local");
    }
    return {};
}

// Scans values() and compares with name(), so the label is not accepted: "takeout" is found,
// "Retirada" gives none.
std::optional<OrderTypeEnum> OrderTypeEnum::fromName(const QString &name)
{
    for (const OrderTypeEnum type : values()) {
        if (type.name() == name)
            return type;
    }
    return std::nullopt;
}

const QList<OrderTypeEnum> &OrderTypeEnum::values()
{
    // The list fromName() searches; a type left out of it could be written by name() but not read
    // back.
    static const QList<OrderTypeEnum> all{delivery, indoor, takeout, dine_in};
    return all;
}
