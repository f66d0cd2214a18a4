#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Status of a marketplace connection.
class ProviderStatusEnum
{
public:
    enum Value { active, inactive, expired, pending };
    constexpr ProviderStatusEnum(Value value = pending) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const ProviderStatusEnum &) const = default;

    QString name() const;
    // Text of the badge pill.
    QString label() const;
    QColor color(bool dark) const;

    // Throws std::invalid_argument for a name that is not a member.
    static ProviderStatusEnum fromName(const QString &name);
    static const QList<ProviderStatusEnum> &values();

private:
    Value m_value;
};
