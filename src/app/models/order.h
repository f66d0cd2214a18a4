#pragma once

#include "customer.h"
#include "delivery_address.h"
#include "entregas_express_data.h"
#include "enums/order_status_enum.h"
#include "enums/order_type_enum.h"
#include "product_order.h"
#include "provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <optional>

struct Impressora;
struct User;

// One order of any marketplace, in the backend's shape.
struct Order {
    std::optional<qint64> id;
    QString displayId;
    std::optional<QString> providerOrderId;
    std::optional<QString> merchantName;
    std::optional<Provider> provider;
    OrderStatusEnum status = OrderStatusEnum::created;
    QList<ProductOrder> products;
    Customer customer;
    double benefits = 0;
    double subTotal = 0;
    double deliveryFee = 0;
    double additionalFees = 0;
    double total = 0;
    std::optional<double> troco;
    std::optional<QString> paymentMethodDescription;
    std::optional<QString> benefitDescription;
    std::optional<QString> observation;
    std::optional<QString> cancellationReason;
    std::optional<QString> pickupCode;
    QDateTime providerCreatedAt;
    std::optional<DeliveryAddress> deliveryAddress;
    OrderTypeEnum orderType = OrderTypeEnum::delivery;
    bool isScheduled = false;
    std::optional<QDateTime> scheduleStartAt;
    std::optional<QDateTime> prepareAt;
    std::optional<QDateTime> scheduleEndAt;
    std::optional<QDateTime> confirmableUntil;
    qint64 ordersCount = 0;
    std::optional<EntregasExpressData> entregasExpressData;
    std::optional<bool> canChangeStatus;
    // Local only, never serialised.
    bool backendSaveFailed = false;
    std::optional<QDateTime> statusChangeStartedAt;

    // Throws JsonParseError naming the key when a required one is missing or of the wrong type.
    static Order fromJson(const Json &json);
    // The order a realtime "order_update" message carries in its "payload"; none when the message
    // has no payload. Throws JsonParseError as fromJson does.
    static std::optional<Order> fromRealtimeMessage(const Json &message);
    // What the relay messages carry: id, provider_order_id, provider_id, status, products and the
    // cancellation reason when there is one. Nothing else.
    Json toJson() const;

    // Storefront orders come without a connection.
    ProviderEnum providerEnum() const { return provider ? provider->provider : ProviderEnum(ProviderEnum::storefront); }

    // The moves the operator is offered, in button order (cancel last); empty when `user` may not
    // move orders (or there is none) and the backend did not allow it for this order.
    QList<OrderStatusEnum> statusesAvailable(const User *user) const;
    // The same for the signed-in user.
    QList<OrderStatusEnum> statusesAvailable() const;
    // The compact card's buttons: never a cancel.
    QList<OrderStatusEnum> statusesNoCard(const User *user) const;
    QList<OrderStatusEnum> statusesNoCard() const;
    // A scheduled order still waiting for its preparation time.
    bool aguardandoPreparo(const QDateTime &now) const;
    bool aguardandoPreparo() const;

    // Carries out a move through the order's marketplace, with the overlay and the notices.
    // True when it went through. Lives with the status workflow, not in the record.
    QCoro::Task<bool> changeStatus(OrderStatusEnum newStatus) const;

    // The receipt for this printer's paper, as PDF bytes. Built off the interface thread.
    QCoro::Task<QByteArray> generatePdf(Impressora printer) const;
};
