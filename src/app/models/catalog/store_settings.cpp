/*
 * Builds the whole settings page model from one JSON answer and turns delivery areas and payment
 * methods back into JSON for saving. StoreSettings::fromJson splits the answer into its sections
 * and hands each list to the element type's own fromJson. Some keys are read without being kept,
 * so a model does not hold everything the answer had. The filters at the end return copies, so
 * changing their results leaves the settings as they were.
 */
#include "store_settings.h"

#include "catalog_json.h"
#include "core/build_settings.h"
#include "core/wall_clock.h"

namespace cj = CatalogJson;

namespace {
// Text needs its own overload because it has to pass through std::string; being no template, it is
// preferred over the one below for QString.
Json settingsJsonOf(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(); }
// The test is for presence, not value: a stored 0 is written as 0, and only an empty optional
// becomes null.
template<typename T>
Json settingsJsonOf(const std::optional<T> &v)
{
    return v ? Json(*v) : Json();
}
} // namespace

DeliveryArea DeliveryArea::fromJson(const Json &json)
{
    cj::expectObject(json, "delivery_areas");
    // The id is not kept, so toJson() has none to send back.
    cj::optInt(json, "id");
    DeliveryArea a;
    // An area without a kind counts as a named district and therefore turns up in neighborhoods().
    a.kind = cj::stringOr(json, "kind", QStringLiteral("neighborhood"));
    a.maxDistanceKm = cj::optNumber(json, "max_distance_km");
    a.neighborhood = cj::optString(json, "neighborhood");
    a.city = cj::optString(json, "city");
    a.feeCents = cj::intOr(json, "fee_cents", 0);
    a.minOrderCents = cj::optInt(json, "min_order_cents");
    a.deliveryMinutes = cj::optInt(json, "delivery_minutes");
    // A missing flag means in use, so an area is switched off only by an explicit value.
    a.active = cj::boolOr(json, "active", true);
    return a;
}

Json DeliveryArea::toJson() const
{
    Json out = Json::object();
    out["kind"] = kind.toStdString();
    out["max_distance_km"] = settingsJsonOf(maxDistanceKm);
    out["neighborhood"] = settingsJsonOf(neighborhood);
    out["city"] = settingsJsonOf(city);
    out["fee_cents"] = feeCents;
    out["min_order_cents"] = settingsJsonOf(minOrderCents);
    out["delivery_minutes"] = settingsJsonOf(deliveryMinutes);
    out["active"] = active;
    return out;
}

StorePaymentMethod StorePaymentMethod::fromJson(const Json &json)
{
    cj::expectObject(json, "payment_methods");
    StorePaymentMethod m;
    // The method is the one key read as required here; label and instructions may be absent, and a
    // missing flag means active.
    m.method = cj::requireString(json, "method");
    m.label = cj::optString(json, "label");
    m.instructions = cj::optString(json, "instructions");
    m.active = cj::boolOr(json, "active", true);
    return m;
}

Json StorePaymentMethod::toJson() const
{
    Json out = Json::object();
    out["method"] = method.toStdString();
    out["label"] = settingsJsonOf(label);
    out["instructions"] = settingsJsonOf(instructions);
    out["active"] = active;
    return out;
}

ActivationStep ActivationStep::fromJson(const Json &json)
{
    cj::expectObject(json, "steps");
    ActivationStep s;
    s.key = cj::requireString(json, "key");
    s.label = cj::requireString(json, "label");
    // A step that does not say it is done stays pending, which keeps the checklist on show.
    s.done = cj::boolOr(json, "done", false);
    cj::stringOr(json, "tab", QStringLiteral("loja"));
    return s;
}

Activation Activation::fromJson(const Json &json)
{
    Activation a;
    a.published = cj::boolOr(json, "published", false);
    // The list helper takes a pointer, which lets optional lists use it too. This list is
    // required, so the address of the returned reference is passed.
    a.steps = cj::listOf<ActivationStep>(&cj::requireList(json, "steps"), &ActivationStep::fromJson);
    // The totals are not kept, since pending() works out what is left from the steps themselves.
    cj::intOr(json, "done_count", 0);
    cj::intOr(json, "total", 0);
    a.canPublish = cj::boolOr(json, "can_publish", false);
    return a;
}

// Keeps the order of the steps. The checks in the header build on it: a published store with one
// step not done still shows the checklist, and with all steps done this list is empty and the
// checklist goes away.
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
    cj::expectObject(json, "merchant");
    // The four sections are fetched before any field is read, so a missing one ends the parse
    // early. They are references into json, not copies.
    const Json &merchant = cj::requireObject(json, "merchant");
    const Json &profile = cj::requireObject(json, "profile");
    const Json &channel = cj::requireObject(json, "channel");
    const Json &takeout = cj::requireObject(json, "takeout");

    StoreSettings s;
    s.name = cj::stringOr(merchant, "name", {});
    s.slug = cj::optString(merchant, "slug");
    cj::optString(merchant, "storefront_url");
    // Falls back to the domain set for this build when the answer names none.
    s.storefrontDomain = cj::stringOr(merchant, "storefront_domain", BuildSettings::storefrontDomain());
    s.timezone = cj::stringOr(merchant, "timezone", QStringLiteral("America/Sao_Paulo"));

    s.description = cj::optString(profile, "description");
    s.notice = cj::optString(profile, "notice");
    // Both instants are the store's own clock, shown and sent back as written: no zone shift.
    s.noticeUntil = JsonRead::optWallClock(profile, "notice_until");
    s.noticeActive = JsonRead::strictFlag(profile, "notice_active");
    s.brandColor = cj::optString(profile, "brand_color");
    s.logoUrl = cj::optString(profile, "logo_url");
    s.coverUrl = cj::optString(profile, "cover_url");
    s.phone = cj::optString(profile, "phone");
    s.whatsapp = cj::optString(profile, "whatsapp");
    // City and state are not kept; the formatted address below is the one address text in the
    // model.
    cj::optString(profile, "city");
    cj::optString(profile, "state");
    s.latitude = cj::optNumber(profile, "latitude");
    s.longitude = cj::optNumber(profile, "longitude");
    s.formattedAddress = cj::optString(profile, "formatted_address");
    s.availableTimezones = cj::valueLabels(cj::optList(json, "available_timezones"));

    s.minOrderCents = cj::intOr(channel, "min_order_cents", 0);
    s.preparationMinutes = cj::optInt(channel, "preparation_minutes");
    s.acceptsScheduling = JsonRead::strictFlag(channel, "accepts_scheduling");
    s.deliveryMinutes = cj::optInt(channel, "delivery_minutes");
    s.deliveryFeeMode = cj::stringOr(channel, "delivery_fee_mode", QStringLiteral("neighborhood"));
    s.courierExtraFeeCents = cj::intOr(channel, "courier_extra_fee_cents", 0);
    // These two flags sit at the top level of the answer, not inside the channel section.
    s.courierAvailable = cj::boolOr(json, "courier_available", false);
    s.mapsAvailable = cj::boolOr(json, "maps_available", false);
    // Without this object the optional stays empty, which is not the same as an activation that
    // says unpublished.
    if (const Json *activation = cj::optObject(json, "activation"))
        s.activation = Activation::fromJson(*activation);

    s.takeoutEnabled = cj::boolOr(takeout, "enabled", false);
    s.takeoutMinOrderCents = cj::intOr(takeout, "min_order_cents", 0);
    s.takeoutPreparationMinutes = cj::optInt(takeout, "preparation_minutes");
    // Takeout hours may be missing, unlike the delivery hours below, which are required.
    s.takeoutHours = cj::listOf<StoreHour>(cj::optList(takeout, "hours"), &StoreHour::fromJson);

    s.hours = cj::listOf<StoreHour>(&cj::requireList(json, "hours"), &StoreHour::fromJson);
    s.deliveryAreas = cj::listOf<DeliveryArea>(&cj::requireList(json, "delivery_areas"), &DeliveryArea::fromJson);
    s.paymentMethods = cj::listOf<StorePaymentMethod>(&cj::requireList(json, "payment_methods"), &StorePaymentMethod::fromJson);
    s.isOpen = cj::boolOr(json, "is_open", false);
    s.nextOpeningAt = JsonRead::optWallClock(json, "next_opening_at");
    s.availablePaymentMethods = cj::valueLabels(&cj::requireList(json, "available_payment_methods"));
    return s;
}

// Keeps the stored order without sorting by distance, and includes inactive areas.
QList<DeliveryArea> StoreSettings::distanceBands() const
{
    QList<DeliveryArea> out;
    for (const DeliveryArea &a : deliveryAreas)
        if (a.kind == QLatin1String("radius"))
            out << a;
    return out;
}

// Of a "radius", a "neighborhood" and a third, unknown kind, this returns only the second. The
// third appears in neither filter but remains in deliveryAreas.
QList<DeliveryArea> StoreSettings::neighborhoods() const
{
    QList<DeliveryArea> out;
    for (const DeliveryArea &a : deliveryAreas)
        if (a.kind == QLatin1String("neighborhood"))
            out << a;
    return out;
}
