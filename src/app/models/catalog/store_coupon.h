#pragma once

#include "core/json_read.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Results of a coupon so far.
struct CouponReport {
    qint64 usos = 0;
    qint64 descontoCents = 0;
    qint64 receitaCents = 0; // revenue of the orders that used it
    qint64 novos = 0; // new customers
    qint64 voltaram = 0; // customers who came back

    static CouponReport fromJson(const Json &json);
    bool operator==(const CouponReport &) const = default;
};

// A discount code of the storefront.
struct StoreCoupon {
    std::optional<qint64> id;
    QString code;
    QString type = QStringLiteral("fixed"); // "fixed", "percent", "free_delivery"
    std::optional<qint64> valueCents;
    std::optional<qint64> percent;
    std::optional<qint64> maxDiscountCents;
    std::optional<qint64> minOrderCents;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    // The days of the validity as the backend wrote them: a zone in the text never moves the day.
    std::optional<QDate> startsOn;
    std::optional<QDate> endsOn;
    std::optional<qint64> maxUses;
    bool oncePerCustomer = false;
    bool firstOrderOnly = false;
    bool active = false;
    qint64 uses = 0;
    CouponReport report;

    static StoreCoupon fromJson(const Json &json);

    bool ehPercentual() const { return type == QLatin1String("percent"); }
    bool ehFreteGratis() const { return type == QLatin1String("free_delivery"); }
    // "R$ 12,50".
    static QString reais(qint64 cents);
    // "Frete grátis", "10% até R$ 15,00", "R$ 5,00".
    QString resumo() const;
};
