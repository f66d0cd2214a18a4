/*
 * Converts a sub-option between JSON and the record through the helpers shared by the order
 * models. Name and price are read with the require helpers, the ids and data with the optional
 * ones.
 */
#include "sub_option.h"

#include "order_json.h"

using namespace JsonRead;

SubOption SubOption::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "sub_option");
    SubOption o;
    o.id = OrderJson::optInt(json, "id");
    o.providerId = OrderJson::optInt(json, "provider_id");
    o.providerSubOptionId = optText(json, "provider_sub_option_id");
    o.name = requireText(json, "name");
    o.price = OrderJson::requireMoney(json, "price");
    o.data = OrderJson::optData(json);
    return o;
}

Json SubOption::toJson() const
{
    // The six keys are written even when an optional is empty; the helpers receive the optional
    // itself.
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["provider_id"] = OrderJson::intJson(providerId);
    out["provider_sub_option_id"] = OrderJson::textJson(providerSubOptionId);
    out["name"] = toStd(name);
    out["price"] = price;
    out["data"] = OrderJson::dataJson(data);
    return out;
}
