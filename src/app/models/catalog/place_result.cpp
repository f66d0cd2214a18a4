/*
 * Reads address search hits and resolved addresses, and writes a resolved one as store address
 * fields. A suggestion must have both its texts, whereas details take what is there and leave the
 * rest unset.
 */
#include "place_result.h"

#include "core/errors.h"

using namespace JsonRead;

PlaceSuggestion PlaceSuggestion::fromJson(const Json &json)
{
    // A value that is no object is reported as a lack of place_id, the first key read.
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("place_id"), QStringLiteral("ausente"));
    return {requireText(json, "place_id"), requireText(json, "description")};
}

PlaceDetails PlaceDetails::fromJson(const Json &json)
{
    PlaceDetails d;
    // Gives empty details here instead of an error, unlike the suggestion above.
    if (!json.is_object())
        return d;
    d.formattedAddress = optText(json, "formatted_address");
    // at() throws for a missing key, hence the contains() test before it.
    if (json.contains("latitude"))
        d.latitude = lenientNumber(json.at("latitude"));
    if (json.contains("longitude"))
        d.longitude = lenientNumber(json.at("longitude"));
    d.street = optText(json, "street");
    d.number = optText(json, "number");
    d.neighborhood = optText(json, "neighborhood");
    d.city = optText(json, "city");
    d.state = optText(json, "state");
    d.postalCode = optText(json, "postal_code");
    // Only a JSON true counts; 1, the text "true" and null all give false.
    d.hasNumber = json.contains("has_number") && json.at("has_number").is_boolean() && json.at("has_number").get<bool>();
    d.precision = optText(json, "precision");
    return d;
}

bool PlaceDetails::isPrecise() const
{
    // An unset precision equals neither name, so the result is then false.
    return precision == QLatin1String("ROOFTOP") || precision == QLatin1String("RANGE_INTERPOLATED");
}

Json PlaceDetails::toAddressFields() const
{
    const auto text = [](const std::optional<QString> &v) { return v ? Json(toStd(*v)) : Json(nullptr); };
    const auto real = [](const std::optional<double> &v) { return v ? Json(*v) : Json(nullptr); };
    // Every inner pair starts with a text, which is what makes the library build an object here
    // and not an array. hasNumber and precision are left out.
    return Json{{"street", text(street)},
                {"number", text(number)},
                {"complement", text(complement)},
                {"neighborhood", text(neighborhood)},
                {"city", text(city)},
                {"state", text(state)},
                {"postal_code", text(postalCode)},
                {"latitude", real(latitude)},
                {"longitude", real(longitude)},
                {"formatted_address", text(formattedAddress)}};
}
