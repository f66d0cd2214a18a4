// Order::generatePdf lives with the paper documents so the order record itself stays free of painting.
#include "core/training_mode.h"
#include "models/order.h"
#include "kitchen_ticket.h"
#include "order_receipt.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <stdexcept>

QCoro::Task<QByteArray> Order::generatePdf(Impressora printer) const
{
    if (const QString error = OrderReceipt::loadFonts(); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    const Order order = *this;
    const bool training = TrainingMode::active();
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    // Each printer gives its own paper: the kitchen's ticket or the full receipt.
    QFuture<ReceiptPdfResult> building = QtConcurrent::run([order, printer, training] {
        return printer.ticket == TicketKind::kitchen ? KitchenTicket::build(order, printer, training)
                                                     : OrderReceipt::build(order, printer, training);
    });
    const ReceiptPdfResult result = co_await building;
    if (!result.error.isEmpty())
        throw std::runtime_error(result.error.toStdString());
    co_return result.pdf;
}
