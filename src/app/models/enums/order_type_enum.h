#pragma once

#include <QList>
#include <QString>
#include <optional>

// How the order reaches the customer. The wire value is the identifier itself.
class OrderTypeEnum
{
public:
    enum Value { delivery, indoor, takeout, dine_in };
    constexpr OrderTypeEnum(Value value = delivery) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const OrderTypeEnum &) const = default;

    QString name() const;
    QString label() const;

    static std::optional<OrderTypeEnum> fromName(const QString &name);
    static const QList<OrderTypeEnum> &values();

private:
    Value m_value;
};
