#pragma once

#include "models/enums/order_status_enum.h"
#include "models/event.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/ifood/ifood_dispute_alternative.h"
#include "models/order.h"
#include "models/provider.h"
#include "services/base_service.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// iFood's merchant API, called with the connection's own token. The token only ever goes to the
// configured iFood address.
class ProviderIfoodService : public BaseService
{
public:
    // The configured iFood address unless one is given.
    explicit ProviderIfoodService(std::optional<QString> baseUrl = std::nullopt);

    // Events of the connection, all of them acknowledged in one call; a failed acknowledgement
    // fails the poll.
    QCoro::Task<QList<Event>> poll(Provider provider);
    QCoro::Task<bool> ack(Provider provider, QStringList ids);
    // Refreshes the token in place and returns the connection.
    QCoro::Task<Provider> refreshToken(Provider provider);
    // The relay map of the event's order: {data, status, event, provider_id}.
    QCoro::Task<Json> getOrder(Provider provider, Event event);

    QCoro::Task<> confirmOrder(Order order);
    QCoro::Task<> startPreparation(Order order);
    QCoro::Task<> readyToPickup(Order order);
    QCoro::Task<> dispatch(Order order);
    QCoro::Task<> requestCancellation(Order order, IfoodCancelReason reason);
    QCoro::Task<QList<IfoodCancelReason>> getCancelationReasons(Order order);

    // Dispute answers. The settlement comes as an event of the connection's next poll.
    QCoro::Task<> acceptCancellation(QString disputeId, Provider provider, std::optional<QString> reason = std::nullopt);
    QCoro::Task<> rejectCancellation(QString disputeId, Provider provider, QString reason);
    // `metadata` as the dispute dialog builds it for the alternative's type.
    QCoro::Task<> cancellationAlternative(IfoodDisputeAlternative alternative, QString disputeId, Json metadata,
                                          Provider provider);

private:
    // The connection with a usable token, whose bearer now goes with this service's calls; the
    // caller keeps the returned copy for its next call, so a refresh is not done twice.
    QCoro::Task<Provider> useTokenOf(Provider provider);
    QCoro::Task<> orderAction(Order order, QString action, QString fallback, std::optional<Json> body = std::nullopt);
    QCoro::Task<> disputeAnswer(QString path, Json body, Provider provider);
};
