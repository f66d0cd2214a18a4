#pragma once

#include "core/json_read.h"
#include "helpers/network_image_cache.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/ifood/ifood_dispute_alternative.h"
#include "models/order.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <optional>

// What the cancellation and dispute dialogs ask of iFood. The answers show the loading overlay,
// mark the order in progress on the board, and tell the operator how it went.
class CancellationController : public QObject
{
    Q_OBJECT
public:
    // The configured iFood address unless one is given (tests).
    explicit CancellationController(std::optional<QString> ifoodBaseUrl = std::nullopt, QObject *parent = nullptr);

    QCoro::Task<QList<IfoodCancelReason>> doGetCancelReasons(Order order);

    // Each gives true when iFood took the answer; on failure the error notice is shown and the
    // caller keeps its dialog open for another try.
    QCoro::Task<bool> doAcceptDispute(QString disputeId, Order order, Provider provider, std::optional<QString> reason);
    QCoro::Task<bool> doRejectDispute(QString disputeId, Order order, Provider provider, QString reason);
    QCoro::Task<bool> doAnswerAlternative(IfoodDisputeAlternative alternative, QString disputeId, Order order,
                                          Provider provider, Json metadata);

    // The headers of an evidence picture's request: the connection's stored token only for an
    // address on iFood's own scheme, host and port; nothing for any other address.
    static QList<NetworkImageCache::Header> evidenceHeaders(const QUrl &url, const Provider &provider,
                                                            const QUrl &ifoodBase);
    QList<NetworkImageCache::Header> evidenceHeaders(const QUrl &url, const Provider &provider) const;
    QUrl ifoodBase() const;

    // Sets statusChangeStartedAt to now on the live copy of the order and moves it to the end of
    // the queue, so the board shows it busy.
    static void markInProgress(const Order &order);

private:
    void beginAnswer(const Order &order);
    void endAnswer(bool ok);

    std::optional<QString> m_ifoodBaseUrl;
};
