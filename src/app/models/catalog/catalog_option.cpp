/*
 * Converts one add-on between JSON and the struct the editor works on. Picked picture bytes and
 * their file name are not part of the JSON; toJson() carries just the image address and the
 * removal flag.
 */
#include "catalog_option.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

CatalogOption CatalogOption::fromJson(const Json &json)
{
    cj::expectObject(json, "options");
    CatalogOption o;
    o.id = cj::optInt(json, "id");
    o.itemId = cj::optInt(json, "item_id");
    o.name = cj::stringOr(json, "name", {});
    o.priceCents = cj::intOr(json, "price_cents", 0);
    o.defaultQuantity = cj::intOr(json, "default_quantity", 0);
    // An absent limit reads as 1, not 0, matching the field's own default.
    o.maxPermitted = cj::intOr(json, "max_permitted", 1);
    o.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    o.imageUrl = cj::optString(json, "image_url");
    return o;
}

Json CatalogOption::toJson() const
{
    Json out = Json::object();
    // An unset id leaves its key out altogether, whereas item_id and image_url are sent as null
    // when unset.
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
