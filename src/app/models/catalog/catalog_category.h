#pragma once

#include "catalog_product.h"
#include "catalog_status.h"

#include <QList>
#include <QString>
#include <optional>

// A menu category with its products and its sub-categories (one level is shown).
struct CatalogCategory {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    CatalogStatusEnum status = CatalogStatusEnum::available;
    std::optional<qint64> availabilityId; // none = always offered
    QList<CatalogCategory> children;
    QList<CatalogProduct> items;

    static CatalogCategory fromJson(const Json &json);
    // Own products, then those of each direct child; grandchildren are left out.
    QList<CatalogProduct> allProducts() const;
};
