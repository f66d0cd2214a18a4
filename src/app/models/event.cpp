#include "event.h"

#include "core/errors.h"
#include "core/timing.h"
#include "ifood/ifood_event_codes.h"

#include <QList>
#include <algorithm>
#include <stdexcept>
#include <QPair>

using namespace JsonRead;

namespace {
// Same precedence as OrderStatusEnum::fromDeliveryMuchEvent: a final status overrides the stage,
// so CLOSED with stage READY is concluded. The end differs, since an unknown stage yields none and
// no event is made.
std::optional<EventTypeEnum> deliveryMuchEventType(const QString &status, const QString &stage, bool isDelivery)
{
    if (status == QLatin1String("CANCELED"))
        return EventTypeEnum::cancelled;
    if (status == QLatin1String("CLOSED"))
        return EventTypeEnum::concluded;
    if (stage == QLatin1String("WAITING_COMPANY"))
        return EventTypeEnum::created;
    if (stage == QLatin1String("CONFIRMED"))
        return EventTypeEnum::confirmed;
    if (stage == QLatin1String("READY"))
        return isDelivery ? EventTypeEnum::dispatched : EventTypeEnum::readyPickup;
    if (stage == QLatin1String("DELIVERED"))
        return EventTypeEnum::concluded;
    return std::nullopt;
}

// A date that can't be parsed doesn't cost the event: it gets the current local time of AppClock.
QDateTime eventTime(const QString &text) { return parseDateTime(text).value_or(AppClock::now().toLocalTime()); }
} // namespace

std::optional<Event> Event::fromIfoodEvent(const Json &json, const Provider &provider)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("event"), QStringLiteral("não é um objeto"));
    const auto type = IfoodEventCodes::typeOf(requireText(json, "code"));
    if (!type)
        return std::nullopt;
    const auto orderId = json.find("orderId");
    if (orderId == json.end() || orderId->is_null())
        return std::nullopt;
    if (!orderId->is_string())
        throw JsonParseError(QStringLiteral("orderId"), QStringLiteral("não é um texto"));
    Event e;
    e.id = requireText(json, "id");
    e.orderId = toQString(orderId->get<std::string>());
    e.createdAt = eventTime(requireText(json, "createdAt"));
    e.provider = provider;
    e.type = *type;
    e.payload = json;
    return e;
}

std::optional<Event> Event::fromDeliveryMuchEvent(const Json &json, const Provider &provider)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("event"), QStringLiteral("não é um objeto"));
    // Pickup is assumed unless the document names a method, so a missing delivery_form makes READY
    // a readyPickup event and not a dispatched one.
    QString method = QStringLiteral("PICKUP");
    if (const auto form = json.find("delivery_form"); form != json.end() && form->is_object()) {
        if (const auto m = optText(*form, "method"))
            method = *m;
    }
    // Unlike the iFood reader, this one reads the required fields before the type is decided, so
    // they are demanded even of a document whose stage is then skipped.
    const QString status = requireText(json, "status");
    const QString stage = requireText(json, "stage");
    const QString id = requireText(json, "id");
    const QString createdAt = requireText(json, "created_at");
    // The value is dropped; the call is there to require the field.
    requireText(json, "updated_at");
    const auto type = deliveryMuchEventType(status, stage, method == QLatin1String("DELIVERY"));
    if (!type)
        return std::nullopt;
    Event e;
    e.id = id;
    // The list holds orders, not events, so the order's id serves as both. Successive events of
    // one order therefore share the same id and differ by type.
    e.orderId = id;
    e.createdAt = eventTime(createdAt);
    e.provider = provider;
    e.type = *type;
    e.payload = json;
    return e;
}

// Must stay in step with fromJson(), which looks up the same keys. The time is written in UTC with
// milliseconds, so the stored text does not depend on the machine's time zone.
Json Event::toJson() const
{
    return Json{{"id", toStd(id)},
                {"order_id", toStd(orderId)},
                {"provider_id", provider.id},
                {"provider", toStd(provider.provider.name())},
                {"type", toStd(type.name())},
                {"payload", payload},
                {"created_at", toStd(createdAt.toUTC().toString(Qt::ISODateWithMs))},
                {"handled", handled},
                {"tries", tries}};
}

Event Event::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("event"), QStringLiteral("não é um objeto"));
    Event e;
    e.id = requireText(json, "id");
    e.orderId = requireText(json, "order_id");
    e.provider.id = requireInt(json, "provider_id");
    // Translates the enum's exception, so callers see an unknown marketplace as a JsonParseError
    // on "provider", like the other bad fields.
    try {
        e.provider.provider = ProviderEnum::fromName(requireText(json, "provider"));
    } catch (const std::invalid_argument &error) {
        throw JsonParseError(QStringLiteral("provider"), QString::fromUtf8(error.what()));
    }
    const QString type = requireText(json, "type");
    const auto &types = EventTypeEnum::values();
    // EventTypeEnum has no lookup of its own, so the stored name is compared with name() of each
    // member.
    const auto found = std::find_if(types.begin(), types.end(), [&](const EventTypeEnum &t) { return t.name() == type; });
    if (found == types.end())
        throw JsonParseError(QStringLiteral("type"), QStringLiteral("tipo desconhecido: ") + type);
    e.type = *found;
    // A journal entry without a payload is accepted and gets a null value.
    e.payload = json.value("payload", Json());
    const auto created = parseDateTime(requireText(json, "created_at"));
    if (!created)
        throw JsonParseError(QStringLiteral("created_at"), QStringLiteral("data inválida"));
    e.createdAt = *created;
    e.handled = strictFlag(json, "handled");
    // A missing or unreadable counter starts again at 0, so the entry is not rejected for it.
    e.tries = int(intFromText(json.value("tries", Json(0))).value_or(0));
    return e;
}
