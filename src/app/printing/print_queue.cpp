#include "print_queue.h"

#include "core/log.h"

#include <QCoroSignal>
#include <QPointer>

QCoro::Task<> PrintQueue::enqueue(std::function<QCoro::Task<>()> job)
{
    QPointer<PrintQueue> self(this);
    const quint64 ticket = m_issued++;
    // Tickets keep the order even when several waiters wake on the same signal.
    while (m_serving != ticket) {
        co_await qCoro(this, &PrintQueue::advanced);
        if (!self)
            co_return;
    }
    try {
        co_await job();
    } catch (const std::exception &e) {
        qCWarning(lcPrint) << "trabalho de impressão falhou:" << e.what();
    }
    if (!self)
        co_return;
    ++m_serving;
    emit advanced();
}
