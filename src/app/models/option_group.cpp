/*
 * Reads and writes an option group, where the name is required and a missing id stays empty and is
 * written as null.
 */
#include "option_group.h"

#include "order_json.h"

using namespace JsonRead;

OptionGroup OptionGroup::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "group");
    OptionGroup g;
    g.id = OrderJson::optInt(json, "id");
    g.name = requireText(json, "name");
    return g;
}

Json OptionGroup::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["name"] = toStd(name);
    return out;
}
