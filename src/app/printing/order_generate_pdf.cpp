// Order::generatePdf lives with the receipt so the order record itself stays free of painting.
#include "models/order.h"
#include "order_receipt.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <stdexcept>

QCoro::Task<QByteArray> Order::generatePdf(Impressora printer) const
{
    if (const QString error = OrderReceipt::loadFonts(); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    const Order order = *this;
    const OrderReceipt::Result result = co_await QtConcurrent::run([order, printer] { return OrderReceipt::build(order, printer); });
    if (!result.error.isEmpty())
        throw std::runtime_error(result.error.toStdString());
    co_return result.pdf;
}
