#pragma once

#include "models/deliverymuch/delivery_much_company.h"
#include "models/enums/order_status_enum.h"
#include "models/event.h"
#include "models/order.h"
#include "models/provider.h"
#include "services/base_service.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// Delivery Much's API, called with the token the backend keeps on the connection. The token only
// ever goes to the configured Delivery Much address.
class ProviderDeliveryMuchService : public BaseService
{
public:
    // The configured Delivery Much address unless one is given.
    explicit ProviderDeliveryMuchService(std::optional<QString> baseUrl = std::nullopt);

    // Open orders as events: new ones acknowledged, known ones only when their state moved.
    QCoro::Task<QList<Event>> poll(Provider provider);
    QCoro::Task<bool> ack(Provider provider, QString orderId);

    QCoro::Task<> confirmOrder(Order order);
    QCoro::Task<> ready(Order order, OrderStatusEnum status);
    QCoro::Task<> requestCancellation(Order order, QString description);

    QCoro::Task<DeliveryMuchCompany> getCompany(Provider provider, QString companyId);
    QCoro::Task<> changeCompanyTimes(Provider provider, QString companyId, int deliveryTime, int pickupTime);
    QCoro::Task<> changeCompanyStatus(Provider provider, QString companyId, bool online);

private:
    // The connection with a usable token, whose bearer now goes with this service's calls; the
    // caller keeps the returned copy for its next call, so a refresh is not done twice.
    QCoro::Task<Provider> useTokenOf(Provider provider);
    // PATCH "orders/<providerOrderId>/<action>" with the order's own token; 204 or the fallback error.
    QCoro::Task<> patchOrder(Order order, QString action, QString fallback, std::optional<Json> body = std::nullopt);
};
