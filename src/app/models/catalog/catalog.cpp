#include "catalog.h"

#include "catalog_json.h"

using namespace CatalogJson;

CatalogMerchant CatalogMerchant::fromJson(const Json &json)
{
    requireInt(json, "id");
    CatalogMerchant m;
    m.name = stringOr(json, "name", {});
    optString(json, "slug");
    m.storefrontUrl = optString(json, "storefront_url");
    return m;
}

Catalog Catalog::fromJson(const Json &json)
{
    expectObject(json, "catalog");
    const Json &body = requireObject(json, "catalog");
    requireInt(body, "id");
    Catalog c;
    c.name = stringOr(body, "name", {});
    c.categories = listOf<CatalogCategory>(optList(body, "categories"), &CatalogCategory::fromJson);
    c.optionGroups = listOf<CatalogOptionGroup>(optList(body, "option_groups"), &CatalogOptionGroup::fromJson);
    c.merchant = CatalogMerchant::fromJson(requireObject(json, "merchant"));
    c.availableTags = valueLabels(optList(json, "available_tags"));
    c.availabilities = listOf<StoreAvailability>(optList(json, "availabilities"), &StoreAvailability::fromJson);
    return c;
}

QList<CatalogProduct> Catalog::allProducts() const
{
    QList<CatalogProduct> out;
    for (const CatalogCategory &category : categories)
        out << category.allProducts();
    return out;
}
