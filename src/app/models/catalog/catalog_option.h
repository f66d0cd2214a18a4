#pragma once

#include "catalog_status.h"
#include "core/json_read.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One add-on of an option group.
struct CatalogOption {
    std::optional<qint64> id; // none until saved
    std::optional<qint64> itemId; // carried back unchanged
    QString name;
    qint64 priceCents = 0;
    qint64 defaultQuantity = 0;
    qint64 maxPermitted = 1;
    CatalogStatusEnum status = CatalogStatusEnum::available;
    std::optional<QString> imageUrl;

    // Set only by the editor: a newly picked picture, its file name, and "remove the picture".
    std::optional<QByteArray> imageBytes;
    std::optional<QString> imageFilename;
    bool removeImage = false;

    static CatalogOption fromJson(const Json &json);
    // `id` only when saved; `remove_image` only when set.
    Json toJson() const;
};
