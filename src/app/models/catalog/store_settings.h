#pragma once

#include "store_hour.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// One delivery area: a named district ("neighborhood") or a distance band ("radius").
struct DeliveryArea {
    QString kind = QStringLiteral("neighborhood");
    std::optional<double> maxDistanceKm; // outer limit of a band
    std::optional<QString> neighborhood;
    std::optional<QString> city;
    qint64 feeCents = 0;
    std::optional<qint64> minOrderCents;
    std::optional<qint64> deliveryMinutes;
    bool active = true;

    static DeliveryArea fromJson(const Json &json);
    Json toJson() const; // nulls included
    bool isRadius() const { return kind == QLatin1String("radius"); }
};

// A payment method the store accepts on the storefront.
struct StorePaymentMethod {
    QString method; // a value of available_payment_methods
    std::optional<QString> label;
    std::optional<QString> instructions;
    bool active = true;

    static StorePaymentMethod fromJson(const Json &json);
    Json toJson() const;
};

struct ActivationStep {
    QString key;
    QString label;
    bool done = false;

    static ActivationStep fromJson(const Json &json);
};

// The publish checklist of the storefront.
struct Activation {
    bool published = false;
    QList<ActivationStep> steps;
    bool canPublish = false;

    static Activation fromJson(const Json &json);
    QList<ActivationStep> pending() const;
    bool publishedIncomplete() const { return published && !pending().isEmpty(); }
    bool shouldShow() const { return !published || publishedIncomplete(); }
};

// Everything the store settings page edits, as GET or POST "catalog/store" answers it.
struct StoreSettings {
    using ValueLabels = QList<QPair<QString, QString>>;

    // merchant
    QString name;
    std::optional<QString> slug;
    QString storefrontDomain;
    QString timezone = QStringLiteral("America/Sao_Paulo");
    // profile
    std::optional<QString> description;
    std::optional<QString> notice;
    std::optional<QDateTime> noticeUntil;
    bool noticeActive = false;
    std::optional<QString> brandColor;
    std::optional<QString> logoUrl;
    std::optional<QString> coverUrl;
    std::optional<QString> phone;
    std::optional<QString> whatsapp;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> formattedAddress;
    ValueLabels availableTimezones;
    // channel (delivery)
    qint64 minOrderCents = 0;
    std::optional<qint64> preparationMinutes;
    bool acceptsScheduling = false;
    std::optional<qint64> deliveryMinutes;
    QString deliveryFeeMode = QStringLiteral("neighborhood");
    qint64 courierExtraFeeCents = 0;
    bool courierAvailable = false;
    bool mapsAvailable = false;
    std::optional<Activation> activation;
    // takeout
    bool takeoutEnabled = false;
    qint64 takeoutMinOrderCents = 0;
    std::optional<qint64> takeoutPreparationMinutes;
    QList<StoreHour> takeoutHours;

    QList<StoreHour> hours; // delivery (opening) hours
    QList<DeliveryArea> deliveryAreas;
    QList<StorePaymentMethod> paymentMethods;
    bool isOpen = false;
    std::optional<QDateTime> nextOpeningAt;
    ValueLabels availablePaymentMethods; // every method the storefront offers

    // Throws JsonParseError naming the first key that does not fit.
    static StoreSettings fromJson(const Json &json);

    QList<DeliveryArea> distanceBands() const;
    QList<DeliveryArea> neighborhoods() const;
    bool hasNotice() const { return notice && !notice->isEmpty(); }
    bool hasExpiredNotice() const { return hasNotice() && !noticeActive; }
};
