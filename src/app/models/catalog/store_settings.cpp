#include "store_settings.h"

#include "catalog_json.h"
#include "core/build_settings.h"

using namespace CatalogJson;

namespace {
Json optJson(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(); }
template<typename T>
Json optJson(const std::optional<T> &v)
{
    return v ? Json(*v) : Json();
}
} // namespace

DeliveryArea DeliveryArea::fromJson(const Json &json)
{
    expectObject(json, "delivery_areas");
    optInt(json, "id");
    DeliveryArea a;
    a.kind = stringOr(json, "kind", QStringLiteral("neighborhood"));
    a.maxDistanceKm = optNumber(json, "max_distance_km");
    a.neighborhood = optString(json, "neighborhood");
    a.city = optString(json, "city");
    a.feeCents = intOr(json, "fee_cents", 0);
    a.minOrderCents = optInt(json, "min_order_cents");
    a.deliveryMinutes = optInt(json, "delivery_minutes");
    a.active = boolOr(json, "active", true);
    return a;
}

Json DeliveryArea::toJson() const
{
    Json out = Json::object();
    out["kind"] = kind.toStdString();
    out["max_distance_km"] = optJson(maxDistanceKm);
    out["neighborhood"] = optJson(neighborhood);
    out["city"] = optJson(city);
    out["fee_cents"] = feeCents;
    out["min_order_cents"] = optJson(minOrderCents);
    out["delivery_minutes"] = optJson(deliveryMinutes);
    out["active"] = active;
    return out;
}

StorePaymentMethod StorePaymentMethod::fromJson(const Json &json)
{
    expectObject(json, "payment_methods");
    StorePaymentMethod m;
    m.method = requireString(json, "method");
    m.label = optString(json, "label");
    m.instructions = optString(json, "instructions");
    m.active = boolOr(json, "active", true);
    return m;
}

Json StorePaymentMethod::toJson() const
{
    Json out = Json::object();
    out["method"] = method.toStdString();
    out["label"] = optJson(label);
    out["instructions"] = optJson(instructions);
    out["active"] = active;
    return out;
}

ActivationStep ActivationStep::fromJson(const Json &json)
{
    expectObject(json, "steps");
    ActivationStep s;
    s.key = requireString(json, "key");
    s.label = requireString(json, "label");
    s.done = boolOr(json, "done", false);
    stringOr(json, "tab", QStringLiteral("loja"));
    return s;
}

Activation Activation::fromJson(const Json &json)
{
    Activation a;
    a.published = boolOr(json, "published", false);
    a.steps = listOf<ActivationStep>(&requireList(json, "steps"), &ActivationStep::fromJson);
    intOr(json, "done_count", 0);
    intOr(json, "total", 0);
    a.canPublish = boolOr(json, "can_publish", false);
    return a;
}

QList<ActivationStep> Activation::pending() const
{
    QList<ActivationStep> out;
    for (const ActivationStep &s : steps)
        if (!s.done)
            out << s;
    return out;
}

StoreSettings StoreSettings::fromJson(const Json &json)
{
    expectObject(json, "merchant");
    const Json &merchant = requireObject(json, "merchant");
    const Json &profile = requireObject(json, "profile");
    const Json &channel = requireObject(json, "channel");
    const Json &takeout = requireObject(json, "takeout");

    StoreSettings s;
    s.name = stringOr(merchant, "name", {});
    s.slug = optString(merchant, "slug");
    optString(merchant, "storefront_url");
    s.storefrontDomain = stringOr(merchant, "storefront_domain", BuildSettings::storefrontDomain());
    s.timezone = stringOr(merchant, "timezone", QStringLiteral("America/Sao_Paulo"));

    s.description = optString(profile, "description");
    s.notice = optString(profile, "notice");
    s.noticeUntil = JsonRead::optDateTime(profile, "notice_until");
    s.noticeActive = JsonRead::strictFlag(profile, "notice_active");
    s.brandColor = optString(profile, "brand_color");
    s.logoUrl = optString(profile, "logo_url");
    s.coverUrl = optString(profile, "cover_url");
    s.phone = optString(profile, "phone");
    s.whatsapp = optString(profile, "whatsapp");
    optString(profile, "city");
    optString(profile, "state");
    s.latitude = optNumber(profile, "latitude");
    s.longitude = optNumber(profile, "longitude");
    s.formattedAddress = optString(profile, "formatted_address");
    s.availableTimezones = valueLabels(optList(json, "available_timezones"));

    s.minOrderCents = intOr(channel, "min_order_cents", 0);
    s.preparationMinutes = optInt(channel, "preparation_minutes");
    s.acceptsScheduling = JsonRead::strictFlag(channel, "accepts_scheduling");
    s.deliveryMinutes = optInt(channel, "delivery_minutes");
    s.deliveryFeeMode = stringOr(channel, "delivery_fee_mode", QStringLiteral("neighborhood"));
    s.courierExtraFeeCents = intOr(channel, "courier_extra_fee_cents", 0);
    s.courierAvailable = boolOr(json, "courier_available", false);
    s.mapsAvailable = boolOr(json, "maps_available", false);
    if (const Json *activation = optObject(json, "activation"))
        s.activation = Activation::fromJson(*activation);

    s.takeoutEnabled = boolOr(takeout, "enabled", false);
    s.takeoutMinOrderCents = intOr(takeout, "min_order_cents", 0);
    s.takeoutPreparationMinutes = optInt(takeout, "preparation_minutes");
    s.takeoutHours = listOf<StoreHour>(optList(takeout, "hours"), &StoreHour::fromJson);

    s.hours = listOf<StoreHour>(&requireList(json, "hours"), &StoreHour::fromJson);
    s.deliveryAreas = listOf<DeliveryArea>(&requireList(json, "delivery_areas"), &DeliveryArea::fromJson);
    s.paymentMethods = listOf<StorePaymentMethod>(&requireList(json, "payment_methods"), &StorePaymentMethod::fromJson);
    s.isOpen = boolOr(json, "is_open", false);
    s.nextOpeningAt = JsonRead::optDateTime(json, "next_opening_at");
    s.availablePaymentMethods = valueLabels(&requireList(json, "available_payment_methods"));
    return s;
}

QList<DeliveryArea> StoreSettings::distanceBands() const
{
    QList<DeliveryArea> out;
    for (const DeliveryArea &a : deliveryAreas)
        if (a.kind == QLatin1String("radius"))
            out << a;
    return out;
}

QList<DeliveryArea> StoreSettings::neighborhoods() const
{
    QList<DeliveryArea> out;
    for (const DeliveryArea &a : deliveryAreas)
        if (a.kind == QLatin1String("neighborhood"))
            out << a;
    return out;
}
