#pragma once

#include "core/json_read.h"
#include "models/customer.h"
#include "models/enums/order_status_enum.h"
#include "models/enums/order_type_enum.h"
#include "models/provider.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One order of the orders report. Amounts are integer centavos, so sums are exact.
struct OrderReport {
    std::optional<qint64> id;
    QString displayId;
    Customer customer;
    std::optional<QString> merchantName;
    QString providerOrderId;
    Provider provider;
    // None when the backend sent a status this build does not know; `statusText` keeps its text.
    std::optional<OrderStatusEnum> status;
    QString statusText;
    qint64 benefits = 0;
    qint64 subTotal = 0;
    qint64 deliveryFee = 0;
    qint64 additionalFees = 0;
    qint64 total = 0;
    std::optional<QString> paymentMethodDescription;
    // None when the backend's text is not a date: the report shows "-" rather than a made-up time.
    std::optional<QDateTime> providerCreatedAt;
    OrderTypeEnum orderType = OrderTypeEnum::takeout;

    // Throws JsonParseError naming the key when a required member is missing.
    static OrderReport fromJson(const Json &json);

    // Reais to centavos, rounded to the nearest centavo.
    static qint64 toCents(double reais);

    QString statusLabel() const;
    QString createdAtText() const; // dd/MM/yyyy HH:mm, or "-"
    // Same order for the report's de-duplication: by id, or by marketplace and its order id.
    QString dedupKey() const;
};

// One page of the backend's answer.
struct Report {
    QList<OrderReport> data;
    int currentPage = 0;
    bool hasMore = false;
    std::optional<QString> nextPageUrl;
    // Orders of this page that could not be read.
    int unreadable = 0;

    static Report fromJson(const Json &json);
};

// Sums over a report, in centavos.
struct ReportTotals {
    int count = 0;
    qint64 subTotal = 0;
    qint64 deliveryFee = 0;
    qint64 benefits = 0;
    qint64 additionalFees = 0;
    qint64 total = 0;
    // Of those, the cancelled ones: the total above includes them.
    int cancelledCount = 0;
    qint64 cancelledTotal = 0;

    void add(const OrderReport &order);
    static ReportTotals of(const QList<OrderReport> &orders);
};
