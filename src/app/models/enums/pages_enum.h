#pragma once

#include "permissao.h"

#include <QList>
#include <QString>
#include <optional>

// The working pages of the home frame, in side-bar order.
class PagesEnum
{
public:
    enum Value { orders, catalog, storeSettings, providers, teams, reportOrders, reportAnalytic, printers };
    constexpr PagesEnum(Value value = orders) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr int index() const { return static_cast<int>(m_value); }
    constexpr bool operator==(const PagesEnum &) const = default;

    QString name() const;
    // Heading of the page.
    QString title() const;
    // The right that opens the page; none for a page every signed-in user may open.
    std::optional<Permissao> permissao() const;

    // Throws std::invalid_argument for a name that is not a member.
    static PagesEnum fromName(const QString &name);
    static const QList<PagesEnum> &values();

private:
    Value m_value;
};
