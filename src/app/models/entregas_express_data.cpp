/*
 * Reads the courier request of an order and derives its display colour and its cancelled state.
 * The colour depends on the status code alone, while cancellation also looks at the label.
 */
#include "entregas_express_data.h"

#include "order_json.h"

using namespace JsonRead;

EntregasExpressData EntregasExpressData::fromJson(const Json &json)
{
    EntregasExpressData e;
    // Anything but an object gives an empty request instead of an error.
    if (!json.is_object())
        return e;
    e.id = OrderJson::optInt(json, "id");
    e.status = optText(json, "status");
    e.orderStatus = optText(json, "order_status");
    e.courier = optText(json, "courier");
    e.totalValue = OrderJson::optNumber(json, "total_value");
    e.distance = OrderJson::optNumber(json, "distance");
    return e;
}

QColor EntregasExpressData::statusColor(bool dark) const
{
    // A missing code becomes empty text, matches no case and ends at the grey shared with unknown
    // codes.
    const QString code = orderStatus.value_or(QString());
    if (code == QLatin1String("waiting") || code == QLatin1String("cancelled"))
        return dark ? QColor(0xFF, 0x6B, 0x6B) : QColor(0xC6, 0x28, 0x28);
    if (code == QLatin1String("scheduled"))
        return QColor(0xB2, 0x6A, 0x00);
    if (code == QLatin1String("pending"))
        return QColor(0xC2, 0x41, 0x0C);
    if (code == QLatin1String("accepted"))
        return dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x1B, 0x87, 0x3F);
    if (code == QLatin1String("collected"))
        return QColor(0x6A, 0x3F, 0xA0);
    if (code == QLatin1String("delivered"))
        return dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x02, 0x77, 0xBD);
    return dark ? QColor(0x9A, 0x98, 0x99) : QColor(0x6B, 0x68, 0x69);
}

bool EntregasExpressData::isCancelled() const
{
    // Comparing an empty optional with a text is simply false, so neither field needs a check
    // first. The label must match exactly, capital letter included.
    return orderStatus == QLatin1String("cancelled") || status == QLatin1String("Cancelado");
}
