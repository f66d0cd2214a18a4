/*
 * Maps a delivery address to and from JSON and composes the lines in which it is shown. Both text
 * methods rely on filled() to leave out blank parts, and description() starts from streetLine(),
 * so a change to the street format shows in both.
 */
#include "delivery_address.h"

#include "order_json.h"

using namespace JsonRead;

DeliveryAddress DeliveryAddress::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "delivery_address");
    DeliveryAddress a;
    // Id, customer id and street name are read as required; the remaining fields may be absent.
    a.id = requireInt(json, "id");
    a.providerId = OrderJson::optInt(json, "provider_id");
    a.customerId = requireInt(json, "customer_id");
    a.formattedAddress = optText(json, "formatted_address");
    a.streetName = requireText(json, "street_name");
    a.streetNumber = optText(json, "street_number");
    a.neighborhood = optText(json, "neighborhood");
    a.complement = optText(json, "complement");
    a.postalCode = optText(json, "postal_code");
    a.city = optText(json, "city");
    a.state = optText(json, "state");
    a.country = optText(json, "country");
    a.reference = optText(json, "reference");
    a.latitude = OrderJson::optNumber(json, "latitude");
    a.longitude = OrderJson::optNumber(json, "longitude");
    return a;
}

Json DeliveryAddress::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["provider_id"] = OrderJson::intJson(providerId);
    out["customer_id"] = customerId;
    out["formatted_address"] = OrderJson::textJson(formattedAddress);
    out["street_name"] = toStd(streetName);
    out["street_number"] = OrderJson::textJson(streetNumber);
    out["neighborhood"] = OrderJson::textJson(neighborhood);
    out["complement"] = OrderJson::textJson(complement);
    out["postal_code"] = OrderJson::textJson(postalCode);
    out["city"] = OrderJson::textJson(city);
    out["state"] = OrderJson::textJson(state);
    out["country"] = OrderJson::textJson(country);
    out["reference"] = OrderJson::textJson(reference);
    out["latitude"] = OrderJson::numberJson(latitude);
    out["longitude"] = OrderJson::numberJson(longitude);
    return out;
}

// Trimming serves the test only; the callers print the text with its own spaces.
bool DeliveryAddress::filled(const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); }

QString DeliveryAddress::streetLine() const
{
    // "Rua A" with number "12" gives "Rua A, 12"; with a number of only spaces it gives "Rua A",
    // with no comma left over.
    return filled(streetNumber) ? streetName + QStringLiteral(", ") + *streetNumber : streetName;
}

QString DeliveryAddress::description() const
{
    QString out = streetLine();
    // Walks pointers to avoid copying the optionals, hence the double dereference below: one for
    // the pointer, one for the optional. With "Centro", a blank complement and "Portão azul", the
    // street line gains " - Centro - Portão azul". City, state and postal code are not part of
    // this text.
    for (const auto *piece : {&neighborhood, &complement, &reference}) {
        if (filled(*piece))
            out += QStringLiteral(" - ") + **piece;
    }
    return out;
}
