#include "catalog_option.h"

#include "catalog_json.h"

using namespace CatalogJson;

CatalogOption CatalogOption::fromJson(const Json &json)
{
    expectObject(json, "options");
    CatalogOption o;
    o.id = optInt(json, "id");
    o.itemId = optInt(json, "item_id");
    o.name = stringOr(json, "name", {});
    o.priceCents = intOr(json, "price_cents", 0);
    o.defaultQuantity = intOr(json, "default_quantity", 0);
    o.maxPermitted = intOr(json, "max_permitted", 1);
    o.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    o.imageUrl = optString(json, "image_url");
    return o;
}

Json CatalogOption::toJson() const
{
    Json out = Json::object();
    if (id)
        out["id"] = *id;
    out["item_id"] = itemId ? Json(*itemId) : Json();
    out["name"] = name.toStdString();
    out["price_cents"] = priceCents;
    out["default_quantity"] = defaultQuantity;
    out["max_permitted"] = maxPermitted;
    out["status"] = catalogStatusName(status).toStdString();
    out["image_url"] = imageUrl ? Json(imageUrl->toStdString()) : Json();
    if (removeImage)
        out["remove_image"] = true;
    return out;
}
