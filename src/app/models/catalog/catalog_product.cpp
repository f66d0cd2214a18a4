/*
 * Reads one menu product from JSON. The id and category id must be present, while other fields
 * fall back to a default or to none when absent. Through the cj readers a present value of the
 * wrong type still fails the whole product.
 */
#include "catalog_product.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

CatalogProduct CatalogProduct::fromJson(const Json &json)
{
    cj::expectObject(json, "items");
    CatalogProduct p;
    p.id = cj::requireInt(json, "id");
    p.categoryId = cj::requireInt(json, "category_id");
    p.name = cj::stringOr(json, "name", {});
    p.description = cj::optString(json, "description");
    p.priceCents = cj::intOr(json, "price_cents", 0);
    p.originalPriceCents = cj::optInt(json, "original_price_cents");
    // An absent status becomes empty text, which catalogStatusFromName reads as available.
    p.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    // Anything but a non-empty list means no picture; only the first one is shown.
    if (const Json *images = cj::member(json, "images"); images && images->is_array() && !images->empty()) {
        const Json &first = images->front();
        // A first entry that is no object just gives no picture, but a "url" that is not text
        // throws.
        if (first.is_object())
            p.imageUrl = cj::optString(first, "url");
    }
    p.serving = cj::optInt(json, "serving");
    p.suggested = JsonRead::strictFlag(json, "suggested");
    p.availabilityId = cj::optInt(json, "availability_id");
    // An absent list leaves tags empty; otherwise each entry is turned into text in order.
    if (const Json *tags = cj::optList(json, "tags"))
        for (const Json &t : *tags)
            p.tags << JsonRead::textOf(t);
    p.optionGroups = cj::listOf<CatalogOptionGroup>(cj::optList(json, "option_groups"), &CatalogOptionGroup::fromJson);
    return p;
}
