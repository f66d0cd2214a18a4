/*
 * Converts a reusable add-on group to and from JSON, words its choice rule and makes unsaved
 * copies. Options are converted by CatalogOption, in order. The group's id and usedIn are read but
 * not written to the body, and neither are picked picture bytes, whose presence hasNewPictures()
 * reports.
 */
#include "catalog_option_group.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

CatalogOptionGroup CatalogOptionGroup::fromJson(const Json &json)
{
    cj::expectObject(json, "option_groups");
    CatalogOptionGroup g;
    g.id = cj::optInt(json, "id");
    g.name = cj::stringOr(json, "name", {});
    g.description = cj::optString(json, "description");
    g.status = catalogStatusFromName(JsonRead::optText(json, "status").value_or(QString()));
    g.minPermitted = cj::intOr(json, "min_permitted", 0);
    g.maxPermitted = cj::intOr(json, "max_permitted", 1);
    g.priceMethod = optionGroupPriceMethodFromName(JsonRead::optText(json, "price_method").value_or(QString()));
    g.groupType = cj::stringOr(json, "group_type", QStringLiteral("default"));
    g.usedIn = cj::optInt(json, "used_in");
    g.options = cj::listOf<CatalogOption>(cj::optList(json, "options"), &CatalogOption::fromJson);
    return g;
}

Json CatalogOptionGroup::toJson() const
{
    Json out = Json::object();
    out["name"] = name.toStdString();
    out["description"] = description ? Json(description->toStdString()) : Json();
    out["min_permitted"] = minPermitted;
    out["max_permitted"] = maxPermitted;
    out["price_method"] = optionGroupPriceMethodName(priceMethod).toStdString();
    out["group_type"] = groupType.toStdString();
    out["status"] = catalogStatusName(status).toStdString();
    // Created as an array up front, so a group without options sends [] and not null.
    Json list = Json::array();
    for (const CatalogOption &o : options)
        list.push_back(o.toJson());
    out["options"] = std::move(list);
    return out;
}

QString CatalogOptionGroup::ruleLabel() const
{
    // The test for more than 0 keeps a group with minimum 0 and maximum 0 from reading as
    // obligatory; it falls through to "Até 0, opcional".
    if (minPermitted > 0 && minPermitted == maxPermitted)
        return QStringLiteral("Escolha %1, obrigatório").arg(maxPermitted);
    if (minPermitted < 1)
        return QStringLiteral("Até %1, opcional").arg(maxPermitted);
    return QStringLiteral("De %1 a %2, obrigatório").arg(minPermitted).arg(maxPermitted);
}

CatalogOptionGroup CatalogOptionGroup::duplicate() const
{
    // Filled field by field instead of copying the struct, so id and usedIn stay unset. A field
    // added to the group later is lost in copies unless it is also listed here.
    CatalogOptionGroup copy;
    copy.name = name + QStringLiteral(" (cópia)");
    copy.description = description;
    copy.status = status;
    copy.minPermitted = minPermitted;
    copy.maxPermitted = maxPermitted;
    copy.priceMethod = priceMethod;
    copy.groupType = groupType;
    for (const CatalogOption &o : options) {
        // The same holds for each option: its id, picked picture and removal flag keep their
        // defaults, while itemId and imageUrl still refer to the original's item and picture.
        CatalogOption c;
        c.itemId = o.itemId;
        c.name = o.name;
        c.priceCents = o.priceCents;
        c.defaultQuantity = o.defaultQuantity;
        c.maxPermitted = o.maxPermitted;
        c.status = o.status;
        c.imageUrl = o.imageUrl;
        copy.options.push_back(std::move(c));
    }
    return copy;
}

bool CatalogOptionGroup::hasNewPictures() const
{
    // An option whose picture is merely to be removed does not count, and a group without options
    // gives false.
    return std::any_of(options.begin(), options.end(), [](const CatalogOption &o) { return o.imageBytes.has_value(); });
}
