#pragma once

#include "models/order.h"

#include <QCoroTask>
#include <QString>
#include <optional>

struct IfoodCancelReason;

// What a cancellation asks of the operator. The order workflow only sees this; the interface
// installs the real dialogs at start, and a test may install its own answers.
class CancellationPrompt
{
public:
    virtual ~CancellationPrompt() = default;

    // iFood's reasons for this order, titled "Motivo do cancelamento"; none when closed without one.
    virtual QCoro::Task<std::optional<IfoodCancelReason>> ifoodReason(Order order) = 0;
    // A typed reason of at least 5 characters; none when closed without one.
    virtual QCoro::Task<std::optional<QString>> reasonText() = 0;
    // The storefront's confirmation: after "Cancelar pedido", the order with its cancellationReason
    // set (or cleared when the note was left blank); none when the operator backed out.
    virtual QCoro::Task<std::optional<Order>> storefrontCancellation(Order order) = 0;

    // Null until the interface installs one; the caller then treats the cancellation as abandoned.
    static CancellationPrompt *installed();
    // Not owned; pass null to remove.
    static void install(CancellationPrompt *prompt);
};
