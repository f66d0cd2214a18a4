/*
 * Reads and writes one selectable option. Only name and price are required; the identifiers and
 * the free-form data may be absent, and are then written back as explicit nulls.
 */
#include "option.h"

#include "order_json.h"

using namespace JsonRead;

Option Option::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "option");
    Option o;
    o.id = OrderJson::optInt(json, "id");
    o.providerId = OrderJson::optInt(json, "provider_id");
    o.providerOptionId = optText(json, "provider_option_id");
    o.name = requireText(json, "name");
    // The key must be present, yet text that is not a number reads as 0 instead of failing.
    o.price = OrderJson::requireMoney(json, "price");
    o.data = OrderJson::optData(json);
    return o;
}

Json Option::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["provider_id"] = OrderJson::intJson(providerId);
    out["provider_option_id"] = OrderJson::textJson(providerOptionId);
    out["name"] = toStd(name);
    out["price"] = price;
    out["data"] = OrderJson::dataJson(data);
    return out;
}
