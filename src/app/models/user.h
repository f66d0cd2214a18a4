#pragma once

#include "core/json_read.h"
#include "enums/permissao.h"
#include "enums/role_enum.h"
#include "provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace QCoro {
template<typename T>
class Task;
}

// The signed-in account as the backend describes it.
struct User {
    qint64 id = 0;
    QString name;
    QString email;
    std::optional<QString> password;
    std::optional<QString> deviceToken;
    std::optional<QString> apiToken;
    bool authenticated = false;
    // Shared with the intake and the marketplace clients, so a refreshed token is seen everywhere.
    QList<std::shared_ptr<Provider>> providers;
    bool entregasExpressasActive = false;
    std::optional<QString> entregasExpressasToken;
    RoleEnum role = RoleEnum::user;
    std::optional<qint64> funcaoId;
    QStringList permissions;

    static User fromJson(const Json &json);
    // Stored form: also the body of sign-up and account updates. No connections, no flag.
    Json toJson() const;

    bool pode(Permissao permissao) const;
    QString getFirstName() const;
    bool hasExpiredProviders() const;

    // Refreshes permissions, storefront status and polling duties; never throws.
    // Lives with the controllers (user_heartbeat.cpp), not here, so the record stays free of I/O.
    static QCoro::Task<void> heartbeat();
};
