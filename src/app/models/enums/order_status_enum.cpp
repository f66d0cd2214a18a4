/*
 * Turns an order status into its identifier, backend name, shown texts and colour, and turns
 * outside names back into a status. The lookups are switches with no default, so a compiler can
 * warn when a new status lacks a case; a value outside the enum falls through to an empty result.
 * Reading a backend name goes through values() and apiValue(), so both directions share one
 * spelling. The Delivery Much mapping stands apart and uses literals of its own.
 */
#include "order_status_enum.h"

QString OrderStatusEnum::name() const
{
    switch (m_value) {
    case created: return QStringLiteral("created");
    case confirmed: return QStringLiteral("confirmed");
    case finishingPreparation: return QStringLiteral("finishingPreparation");
    case findingDeliveryman: return QStringLiteral("findingDeliveryman");
    case readyPickup: return QStringLiteral("readyPickup");
    case dispatched: return QStringLiteral("dispatched");
    case concluded: return QStringLiteral("concluded");
    case cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

// Differs from name() for three statuses: finishingPreparation, findingDeliveryman and
// readyPickup. For these the two forms can't be swapped, as fromName() compares with this one.
QString OrderStatusEnum::apiValue() const
{
    switch (m_value) {
    case created: return QStringLiteral("created");
    case confirmed: return QStringLiteral("confirmed");
    case finishingPreparation: return QStringLiteral("finishing_preparation");
    case findingDeliveryman: return QStringLiteral("finding_deliveryman");
    case readyPickup: return QStringLiteral("ready_pickup");
    case dispatched: return QStringLiteral("dispatched");
    case concluded: return QStringLiteral("concluded");
    case cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

QString OrderStatusEnum::label() const
{
    switch (m_value) {
    case created: return QStringLiteral("Recebido");
    case confirmed: return QStringLiteral("Confirmado");
    case finishingPreparation: return QStringLiteral("Em preparo");
    case findingDeliveryman: return QStringLiteral("Buscar entregador");
    case readyPickup: return QStringLiteral("Aguardando Retirada");
    case dispatched: return QStringLiteral("Enviado");
    case concluded: return QStringLiteral("Concluído");
    case cancelled: return QStringLiteral("Cancelado");
    }
    return {};
}

QString OrderStatusEnum::actionLabel() const
{
    switch (m_value) {
    case created: return QStringLiteral("Criar");
    case confirmed: return QStringLiteral("Confirmar");
    case finishingPreparation: return QStringLiteral("Preparar");
    case findingDeliveryman: return QStringLiteral("Buscar Entregador");
    case readyPickup: return QStringLiteral("Pronto P/ Coleta");
    case dispatched: return QStringLiteral("Enviar");
    case concluded: return QStringLiteral("Finalizar");
    case cancelled: return QStringLiteral("Cancelar");
    }
    return {};
}

QColor OrderStatusEnum::color() const
{
    switch (m_value) {
    case created: return QColor(0x02, 0x77, 0xBD);
    case confirmed: return QColor(0x1B, 0x87, 0x3F);
    case finishingPreparation: return QColor(0xB2, 0x6A, 0x00);
    case findingDeliveryman: return QColor(0xC2, 0x41, 0x0C);
    case readyPickup: return QColor(0x00, 0x69, 0x5C);
    case dispatched: return QColor(0x4A, 0x4F, 0xBF);
    case concluded: return QColor(0x6A, 0x3F, 0xA0);
    case cancelled: return QColor(0xC6, 0x28, 0x28);
    }
    // A default QColor is invalid, which callers can detect with isValid(); it is not black.
    return {};
}

// Compares the text with each status's apiValue(), case included: "ready_pickup" gives
// readyPickup, while the identifier "readyPickup" gives none, and so does an empty text.
std::optional<OrderStatusEnum> OrderStatusEnum::fromName(const QString &apiName)
{
    for (const OrderStatusEnum status : values()) {
        if (status.apiValue() == apiName)
            return status;
    }
    return std::nullopt;
}

const QList<OrderStatusEnum> &OrderStatusEnum::values()
{
    // Built once, on the first call, so the returned reference stays valid while the program runs.
    // A new status must be added here by hand, or fromName() will not find it.
    static const QList<OrderStatusEnum> all{created, confirmed, finishingPreparation, findingDeliveryman,
                                            readyPickup, dispatched, concluded, cancelled};
    return all;
}

// Checks run from the final states down: status wins over stage, so CANCELED with stage READY
// gives cancelled and not a pickup status.
OrderStatusEnum OrderStatusEnum::fromDeliveryMuchEvent(const QString &status, const QString &stage, bool isDelivery)
{
    if (status == QLatin1String("CANCELED"))
        return cancelled;
    if (status == QLatin1String("CLOSED"))
        return concluded;
    if (stage == QLatin1String("WAITING_COMPANY"))
        return created;
    if (stage == QLatin1String("CONFIRMED"))
        return confirmed;
    // One stage stands for two statuses: READY becomes dispatched for a delivery and readyPickup
    // otherwise.
    if (stage == QLatin1String("READY"))
        return isDelivery ? dispatched : readyPickup;
    if (stage == QLatin1String("DELIVERED"))
        return concluded;
    // An unknown pair counts as a new order here, whereas the event mapping in event.cpp yields
    // none for it.
    return created;
}
