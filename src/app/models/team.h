#pragma once

#include "core/json_read.h"
#include "funcao.h"
#include "user.h"

#include <QList>
#include <QString>
#include <optional>

// One store's team as the signed-in user may manage it.
struct Team {
    qint64 id = 0;
    QString name = QStringLiteral("Equipe");
    std::optional<QString> ownerName;
    QList<User> members;
    QList<Funcao> availableRoles;

    static Team fromJson(const Json &json);

    // The role of this team with that id, if the team offers it.
    const Funcao *roleById(std::optional<qint64> id) const;
};
