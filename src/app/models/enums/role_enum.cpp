/*
 * Converts an account role to its name and back; an unknown name gives none, leaving the caller to
 * choose a fallback.
 */
#include "role_enum.h"

QString RoleEnum::name() const
{
    switch (m_value) {
    case user: return QStringLiteral("user");
    case cashier: return QStringLiteral("cashier");
    case admin: return QStringLiteral("admin");
    }
    return {};
}

std::optional<RoleEnum> RoleEnum::fromName(const QString &name)
{
    for (Value v : {user, cashier, admin}) {
        if (RoleEnum(v).name() == name)
            return RoleEnum(v);
    }
    return std::nullopt;
}
