#include "ifood_item.h"

#include "ifood_json.h"

using namespace IfoodJson;

IfoodItem IfoodItem::fromJson(const Json &json)
{
    requireObject(json, "items");
    IfoodItem item;
    item.id = JsonRead::requireText(json, "id");
    item.quantity = requireInteger(json, "quantity");
    item.amount = amountOf(json);
    item.reason = textOrNull(json, "reason");
    // Read for their types only: a document that gets these wrong is not one we understand.
    textOrNull(json, "uniqueId");
    textOrNull(json, "externalCode");
    requireInteger(json, "index");
    return item;
}
