#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <compare>
#include <optional>

// Where an order stands. Declaration order matters: statuses are compared by it.
class OrderStatusEnum
{
public:
    enum Value { created, confirmed, finishingPreparation, findingDeliveryman, readyPickup, dispatched, concluded, cancelled };
    constexpr OrderStatusEnum(Value value = created) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr int index() const { return static_cast<int>(m_value); }
    constexpr bool operator==(const OrderStatusEnum &) const = default;
    constexpr auto operator<=>(const OrderStatusEnum &other) const { return index() <=> other.index(); }

    // The identifier ("finishingPreparation"): what toJson writes.
    QString name() const;
    // The backend's name ("finishing_preparation").
    QString apiValue() const;
    QString label() const;
    // Text of the button that moves an order into this status.
    QString actionLabel() const;
    QColor color() const;

    // By API name, exactly; none otherwise.
    static std::optional<OrderStatusEnum> fromName(const QString &apiName);
    static const QList<OrderStatusEnum> &values();
    static OrderStatusEnum fromDeliveryMuchEvent(const QString &status, const QString &stage, bool isDelivery);

private:
    Value m_value;
};
