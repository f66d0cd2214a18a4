/*
 * Reads a category with its products and sub-categories, and lists the products of the upper two
 * levels.
 */
#include "catalog_category.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

CatalogCategory CatalogCategory::fromJson(const Json &json)
{
    cj::expectObject(json, "categories");
    CatalogCategory c;
    c.id = cj::requireInt(json, "id");
    // Type check only; the parent id is not stored.
    cj::optInt(json, "parent_id");
    c.name = cj::stringOr(json, "name", {});
    c.description = cj::optString(json, "description");
    c.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    c.availabilityId = cj::optInt(json, "availability_id");
    // The recursion reads every depth, although allProducts() looks just one level down.
    c.children = cj::listOf<CatalogCategory>(cj::optList(json, "children"), &CatalogCategory::fromJson);
    c.items = cj::listOf<CatalogProduct>(cj::optList(json, "items"), &CatalogProduct::fromJson);
    return c;
}

QList<CatalogProduct> CatalogCategory::allProducts() const
{
    QList<CatalogProduct> out = items;
    // With own items [a], a child holding [b] and a grandchild holding [c], the result is [a, b].
    for (const CatalogCategory &child : children)
        out << child.items;
    return out;
}
