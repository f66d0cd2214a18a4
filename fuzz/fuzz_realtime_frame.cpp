// Realtime text frames (one per line of the input) -> the client's frame handling -> the orders
// channel -> the order reader and the live orders list, as the intake wires them.
#include "fuzz_support.h"
#include "models/order.h"
#include "realtime/realtime_channel.h"
#include "realtime/realtime_client.h"
#include "repositories/orders_queue.h"

#include <memory>

// Friend of the client and the channel: puts the channel where a join left it and hands frames
// over as the socket's text signal does.
class RealtimeFrameFeed
{
public:
    RealtimeFrameFeed() : m_channel(m_client.channel(QStringLiteral("orders-1")))
    {
        m_channel->on(QStringLiteral("order_update"), [this](const Json &message) {
            const std::optional<Order> order = Order::fromRealtimeMessage(message);
            if (!order)
                return;
            m_orders->replaceOrAppend(*order);
            if (order->id)
                FUZZ_CHECK(m_orders->getOrderById(*order->id).has_value());
        });
    }

    void run(const QString &input)
    {
        m_orders = std::make_unique<OrdersQueue>();
        m_channel->m_wanted = true;
        m_channel->m_state = RealtimeChannel::State::joining;
        m_channel->m_joinRef = QStringLiteral("1");
        m_channel->m_everJoined = false;
        m_channel->m_rejoinTries = 0;
        for (const QString &frame : input.split(QLatin1Char('\n')))
            m_client.onText(frame);
        m_channel->m_joinTimeout.stop();
        m_channel->m_rejoin.stop();
    }

private:
    RealtimeClient m_client;
    RealtimeChannel *m_channel;
    std::unique_ptr<OrdersQueue> m_orders;
};

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static RealtimeFrameFeed feed;
    feed.run(FuzzSupport::text(data, size));
    return 0;
}
