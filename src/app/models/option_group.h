#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// The group an option was chosen in ("Bebidas", "Adicionais").
struct OptionGroup {
    std::optional<qint64> id;
    QString name;

    static OptionGroup fromJson(const Json &json);
    Json toJson() const;
};
