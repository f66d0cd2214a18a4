#pragma once

#include "order_status_enum.h"

#include <QList>
#include <QString>

struct Order;

// The marketplace of a connection or an order. The index order is what every dispatch switches on.
class ProviderEnum
{
public:
    enum Value { ifood, aipede, deliverymuch, anotaai, uairango, maisdelivery, storefront };
    constexpr ProviderEnum(Value value = ifood) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr int index() const { return static_cast<int>(m_value); }
    constexpr bool operator==(const ProviderEnum &) const = default;

    QString name() const;
    QString label() const;
    // Resource path of the icon (":/assets/images/...").
    QString icon() const;

    // Throws std::invalid_argument for a name that is not a member.
    static ProviderEnum fromName(const QString &name);
    static const QList<ProviderEnum> &values();
    // Everything a user may connect: all but the storefront.
    static QList<ProviderEnum> conectaveis();

    // The moves this marketplace accepts for the order's status and address, as the marketplace
    // lists them (not yet in button order, no permission check).
    QList<OrderStatusEnum> statusesAvailable(const Order &order) const;

private:
    Value m_value;
};
