#pragma once

#include "core/json_read.h"

#include <QList>
#include <QString>
#include <optional>

// One grantable permission as the backend's catalogue of team roles offers it.
struct PermissaoDisponivel {
    QString key;
    QString group;
    QString label;
    QString description;
    // The key of another permission this one needs.
    std::optional<QString> requires_;

    static PermissaoDisponivel fromJson(const Json &json);
};
