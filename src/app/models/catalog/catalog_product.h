#pragma once

#include "catalog_option_group.h"
#include "catalog_status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One product of the storefront menu.
struct CatalogProduct {
    qint64 id = 0;
    qint64 categoryId = 0;
    QString name;
    std::optional<QString> description;
    qint64 priceCents = 0;
    std::optional<qint64> originalPriceCents; // full price before a promotion
    CatalogStatusEnum status = CatalogStatusEnum::available;
    std::optional<QString> imageUrl; // the first of `images`
    std::optional<qint64> serving; // people served
    bool suggested = false;
    std::optional<qint64> availabilityId; // none = always offered
    QStringList tags;
    QList<CatalogOptionGroup> optionGroups; // linked groups, in order

    static CatalogProduct fromJson(const Json &json);
    bool isAvailable() const { return status == CatalogStatusEnum::available; }
};
