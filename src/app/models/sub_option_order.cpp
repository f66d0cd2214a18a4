/*
 * Reads and writes a chosen sub-option with its quantity and unit price. The nested record goes
 * through SubOption's own fromJson and toJson.
 */
#include "sub_option_order.h"

#include "order_json.h"

using namespace JsonRead;

SubOptionOrder SubOptionOrder::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "sub_options");
    SubOptionOrder s;
    s.id = OrderJson::optInt(json, "id");
    // Nothing is caught here, so an exception from the nested read also ends this one and no
    // half-filled record is returned.
    s.subOption = SubOption::fromJson(OrderJson::requireObject(json, "sub_option"));
    s.quantity = requireInt(json, "quantity");
    s.unitPrice = OrderJson::requireMoney(json, "unit_price");
    s.data = OrderJson::optData(json);
    return s;
}

Json SubOptionOrder::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["sub_option"] = subOption.toJson();
    out["quantity"] = quantity;
    out["price"] = unitPrice;
    out["data"] = OrderJson::dataJson(data);
    return out;
}
