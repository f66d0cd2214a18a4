#pragma once

#include "catalog_option.h"
#include "catalog_status.h"
#include "option_group_price_method.h"

#include <QList>
#include <QString>
#include <optional>

// A reusable group of add-ons ("complementos"), shared by the products that link it.
struct CatalogOptionGroup {
    std::optional<qint64> id; // none until saved
    QString name;
    std::optional<QString> description;
    CatalogStatusEnum status = CatalogStatusEnum::available;
    qint64 minPermitted = 0; // 0 = optional
    qint64 maxPermitted = 1;
    OptionGroupPriceMethodEnum priceMethod = OptionGroupPriceMethodEnum::sum;
    QString groupType = QStringLiteral("default");
    std::optional<qint64> usedIn; // products that use it
    QList<CatalogOption> options;

    static CatalogOptionGroup fromJson(const Json &json);
    // The save body; the id goes in the address, not here.
    Json toJson() const;

    // "Escolha 2, obrigatório", "Até 3, opcional", "De 1 a 3, obrigatório".
    QString ruleLabel() const;
    // An unsaved copy named "… (cópia)" whose options are unsaved too and carry no pending picture.
    CatalogOptionGroup duplicate() const;
    // Some option carries a newly picked picture (the save then goes as a form).
    bool hasNewPictures() const;
};
