/*
 * Maps a printer record to and from JSON under one set of keys, used in both directions. Only
 * "url" is required; the other fields have a fallback or stay empty.
 */
#include "system_printer.h"

#include "order_json.h"

using namespace JsonRead;

SystemPrinter SystemPrinter::fromMap(const Json &json)
{
    OrderJson::requireObjectItself(json, "printer");
    SystemPrinter p;
    p.url = requireText(json, "url");
    // A record without a name takes its url as the name.
    p.name = optText(json, "name").value_or(p.url);
    p.model = optText(json, "model");
    p.location = optText(json, "location");
    p.comment = optText(json, "comment");
    const auto flag = [&](const char *key, bool fallback) {
        const auto it = json.find(key);
        // A value that is not a boolean counts as missing, so "available" holding the text "false"
        // still gives true.
        return it != json.end() && it->is_boolean() ? it->get<bool>() : fallback;
    };
    p.isDefault = flag("default", false);
    p.isAvailable = flag("available", true);
    return p;
}

Json SystemPrinter::toMap() const
{
    Json out = Json::object();
    out["url"] = toStd(url);
    out["name"] = toStd(name);
    out["model"] = OrderJson::textJson(model);
    out["location"] = OrderJson::textJson(location);
    out["comment"] = OrderJson::textJson(comment);
    out["default"] = isDefault;
    out["available"] = isAvailable;
    return out;
}
