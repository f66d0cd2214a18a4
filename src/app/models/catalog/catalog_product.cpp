#include "catalog_product.h"

#include "catalog_json.h"

using namespace CatalogJson;

CatalogProduct CatalogProduct::fromJson(const Json &json)
{
    expectObject(json, "items");
    CatalogProduct p;
    p.id = requireInt(json, "id");
    p.categoryId = requireInt(json, "category_id");
    p.name = stringOr(json, "name", {});
    p.description = optString(json, "description");
    p.priceCents = intOr(json, "price_cents", 0);
    p.originalPriceCents = optInt(json, "original_price_cents");
    p.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    // Anything but a non-empty list means no picture; only the first one is shown.
    if (const Json *images = member(json, "images"); images && images->is_array() && !images->empty()) {
        const Json &first = images->front();
        if (first.is_object())
            p.imageUrl = optString(first, "url");
    }
    p.serving = optInt(json, "serving");
    p.suggested = JsonRead::strictFlag(json, "suggested");
    p.availabilityId = optInt(json, "availability_id");
    if (const Json *tags = optList(json, "tags"))
        for (const Json &t : *tags)
            p.tags << JsonRead::textOf(t);
    p.optionGroups = listOf<CatalogOptionGroup>(optList(json, "option_groups"), &CatalogOptionGroup::fromJson);
    return p;
}
