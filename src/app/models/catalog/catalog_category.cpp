#include "catalog_category.h"

#include "catalog_json.h"

using namespace CatalogJson;

CatalogCategory CatalogCategory::fromJson(const Json &json)
{
    expectObject(json, "categories");
    CatalogCategory c;
    c.id = requireInt(json, "id");
    optInt(json, "parent_id");
    c.name = stringOr(json, "name", {});
    c.description = optString(json, "description");
    c.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    c.availabilityId = optInt(json, "availability_id");
    c.children = listOf<CatalogCategory>(optList(json, "children"), &CatalogCategory::fromJson);
    c.items = listOf<CatalogProduct>(optList(json, "items"), &CatalogProduct::fromJson);
    return c;
}

QList<CatalogProduct> CatalogCategory::allProducts() const
{
    QList<CatalogProduct> out = items;
    for (const CatalogCategory &child : children)
        out << child.items;
    return out;
}
