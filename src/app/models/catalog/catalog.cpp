/*
 * Builds the menu from a catalog reply and flattens it to a product list. The name, categories and
 * option groups come from the nested "catalog" object, while the merchant, tags and availabilities
 * sit beside it at the root.
 */
#include "catalog.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

CatalogMerchant CatalogMerchant::fromJson(const Json &json)
{
    // Checked but not kept: a store without an integer id fails the whole reply.
    cj::requireInt(json, "id");
    CatalogMerchant m;
    m.name = cj::stringOr(json, "name", {});
    // Read only for its type check; a slug that is present but not text fails.
    cj::optString(json, "slug");
    m.storefrontUrl = cj::optString(json, "storefront_url");
    return m;
}

Catalog Catalog::fromJson(const Json &json)
{
    cj::expectObject(json, "catalog");
    const Json &body = cj::requireObject(json, "catalog");
    cj::requireInt(body, "id");
    Catalog c;
    c.name = cj::stringOr(body, "name", {});
    c.categories = cj::listOf<CatalogCategory>(cj::optList(body, "categories"), &CatalogCategory::fromJson);
    c.optionGroups = cj::listOf<CatalogOptionGroup>(cj::optList(body, "option_groups"), &CatalogOptionGroup::fromJson);
    c.merchant = CatalogMerchant::fromJson(cj::requireObject(json, "merchant"));
    c.availableTags = cj::valueLabels(cj::optList(json, "available_tags"));
    c.availabilities = cj::listOf<StoreAvailability>(cj::optList(json, "availabilities"), &StoreAvailability::fromJson);
    return c;
}

QList<CatalogProduct> Catalog::allProducts() const
{
    QList<CatalogProduct> out;
    for (const CatalogCategory &category : categories)
        out << category.allProducts();
    return out;
}
