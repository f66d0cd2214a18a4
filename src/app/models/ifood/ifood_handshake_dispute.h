#pragma once

#include "core/json_read.h"
#include "ifood_dispute_alternative.h"
#include "ifood_garnish_item.h"
#include "ifood_item.h"
#include "ifood_media.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A customer's cancellation negotiation, read from the payload of a handshakeDispute event.
struct IfoodHandshakeDispute {
    QString disputeId;
    // "CANCELLATION", "PARTIAL_CANCELLATION", "PROPOSED_AMOUNT_REFUND" or "PROPOSED_ADDITIONAL_TIME".
    QString action;
    std::optional<QString> message;
    QList<IfoodDisputeAlternative> alternatives;
    QDateTime expiresAt;
    QDateTime createdAt;
    QList<IfoodItem> items;
    QList<IfoodGarnishItem> garnishItems;
    QList<IfoodMedia> evidences;
    QStringList acceptCancellationReasons;

    // Throws JsonParseError naming the key; a bad expiresAt or createdAt fails the read.
    static IfoodHandshakeDispute fromJson(const Json &payload);
};
