#pragma once

#include "models/enums/order_status_enum.h"
#include "models/event.h"
#include "models/order.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// The one owner of an order's moves. The marketplace clients only talk to their endpoints; this
// shows the overlay and the cancellation prompt, marks the board, saves to the backend, tells the
// operator how it went, fetches the marketplace's answer, and keeps the one print rule: an order
// that becomes confirmed prints once, listed in the print journal from before the marketplace
// hears of it until its print is under way. Printing never holds up a move.
class OrderWorkflow
{
public:
    // The operator's move. True when the marketplace (or the backend) took it; false when the
    // operator backed out, the move does not exist there, or it failed (the operator was told).
    static QCoro::Task<bool> move(Order order, OrderStatusEnum status);
    // The marketplace's own steps of a move: the prompt, the call, the board, the save, the print.
    // No overlay at the start, no refetch, no notice of success; a relayed marketplace tells its
    // own failures and gives false, the others throw them.
    static QCoro::Task<bool> moveOnMarketplace(Order order, OrderStatusEnum status);

    // What the intake's save of an event's order gave.
    struct Taken {
        // Dropped: `stillWanted` said no once the save was back; nothing was touched.
        bool dropped = false;
        // The backend's order, now last on the board; none when it could not be stored.
        std::optional<Order> order;
        // The board had the order before (then it is no new order to pop up).
        bool known = false;
    };
    // An event's order stored on the backend and put on the board, printed when the event makes
    // it confirmed. `before` is the board's copy from before the event was taken.
    static QCoro::Task<Taken> takeEvent(Event event, std::optional<Order> before, std::function<bool()> stillWanted);
    // An order that was confirmed when it arrived on the board (a broadcast, a reload), at its
    // pop-up's turn: printed when it is still confirmed.
    static void arrivedConfirmed(const Order &order);
    // Prints left over from an earlier run of the signed-in user (a crash, a forced quit): their
    // orders are read from the backend and those that got past "created" are printed.
    static QCoro::Task<> resumeLeftOver();

    // The rule's test: `after` is confirmed and the board's copy from before is not.
    static bool becomesConfirmed(const std::optional<Order> &before, const Order &after);

    // Where the rule's prints go: the printers, unless a test installs its own (none restores).
    using Print = std::function<QCoro::Task<>(Order)>;
    static void setPrint(Print print);

    static QString overlayText() { return QStringLiteral("Alterando o status do pedido..."); }

private:
    // The only print of the rule, started and not waited for.
    static void printConfirmed(Order order);
    static QCoro::Task<> print(Order order);
};
