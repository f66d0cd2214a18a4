#pragma once

#include <QString>
#include <optional>

// The account's role: the owner, a team member (cashier) or an administrator.
class RoleEnum
{
public:
    enum Value { user, cashier, admin };
    constexpr RoleEnum(Value value = user) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const RoleEnum &) const = default;

    QString name() const;
    static std::optional<RoleEnum> fromName(const QString &name);

private:
    Value m_value;
};
