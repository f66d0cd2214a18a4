/*
 * Reads and writes an option chosen on a line item, delegating the nested option, group and
 * sub-options to their own records. A failure in any nested reader fails this one too.
 */
#include "option_order.h"

#include "order_json.h"

using namespace JsonRead;

OptionOrder OptionOrder::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "options");
    OptionOrder o;
    o.id = OrderJson::optInt(json, "id");
    o.option = Option::fromJson(OrderJson::requireObject(json, "option"));
    // A group that is absent or not an object is skipped, but one that is an object must have a
    // name.
    if (const auto group = json.find("group"); group != json.end() && group->is_object())
        o.group = OptionGroup::fromJson(*group);
    o.quantity = requireInt(json, "quantity");
    o.unitPrice = OrderJson::requireMoney(json, "unit_price");
    o.subOptions = OrderJson::list<SubOptionOrder>(json, "sub_options");
    o.data = OrderJson::optData(json);
    return o;
}

Json OptionOrder::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["option"] = option.toJson();
    out["group"] = group ? group->toJson() : Json(nullptr);
    out["quantity"] = quantity;
    // Read as unit_price but written as price, so the two shapes differ.
    out["price"] = unitPrice;
    out["sub_options"] = OrderJson::listJson(subOptions);
    out["data"] = OrderJson::dataJson(data);
    return out;
}
