#pragma once

#include "catalog_category.h"
#include "catalog_option_group.h"
#include "catalog_product.h"
#include "store_availability.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The store as the catalog reply names it.
struct CatalogMerchant {
    QString name;
    std::optional<QString> storefrontUrl; // public address of the storefront

    static CatalogMerchant fromJson(const Json &json);
};

// The whole storefront menu: categories, the shared library of option groups, the tags and the
// schedules the pickers offer.
struct Catalog {
    QString name;
    QList<CatalogCategory> categories; // top level
    QList<CatalogOptionGroup> optionGroups;
    CatalogMerchant merchant;
    QList<QPair<QString, QString>> availableTags; // value → label, in order
    QList<StoreAvailability> availabilities;

    // Throws JsonParseError naming the first key that does not fit.
    static Catalog fromJson(const Json &json);
    // Every top-level category's allProducts, in order.
    QList<CatalogProduct> allProducts() const;
};
