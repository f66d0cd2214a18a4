/*
 * Turns one complained-about option into a record, failing the read when a required field is
 * missing.
 */
#include "ifood_garnish_item.h"

#include "ifood_json.h"

using namespace IfoodJson;

IfoodGarnishItem IfoodGarnishItem::fromJson(const Json &json)
{
    requireObject(json, "garnishItems");
    IfoodGarnishItem item;
    item.id = JsonRead::requireText(json, "id");
    item.quantity = requireInteger(json, "quantity");
    // Lenient, unlike its neighbours: 1550 gives 15.5, and an unreadable amount gives 0.
    item.amount = amountOf(json);
    item.reason = textOrNull(json, "reason");
    // Read for their types only.
    JsonRead::requireText(json, "parentUniqueId");
    textOrNull(json, "externalCode");
    requireInteger(json, "index");
    return item;
}
