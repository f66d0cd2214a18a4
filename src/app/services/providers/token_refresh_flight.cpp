#include "token_refresh_flight.h"

#include <QCoroSignal>
#include <QHash>
#include <memory>

namespace {
QHash<qint64, std::shared_ptr<TokenRefreshFlight>> &tokenFlights()
{
    static QHash<qint64, std::shared_ptr<TokenRefreshFlight>> flights;
    return flights;
}
} // namespace

QCoro::Task<Provider> TokenRefreshFlight::share(qint64 providerId, Refresh refresh)
{
    // This shared_ptr copy keeps the flight alive for the waiter after the first caller has
    // removed it from the map.
    std::shared_ptr<TokenRefreshFlight> running = tokenFlights().value(providerId);
    if (running) {
        if (!running->m_done)
            co_await qCoro(running.get(), &TokenRefreshFlight::landed);
        if (running->m_error)
            std::rethrow_exception(running->m_error);
        Provider shared = *running->m_result;
        co_return shared;
    }

    auto flight = std::make_shared<TokenRefreshFlight>();
    tokenFlights().insert(providerId, flight);
    try {
        flight->m_result = co_await refresh();
    } catch (...) {
        flight->m_error = std::current_exception();
    }
    // The outcome, the flag and the removal all come before the signal: a resumed waiter finds a
    // final result, and a new share() for this id starts its own refresh.
    flight->m_done = true;
    tokenFlights().remove(providerId);
    Q_EMIT flight->landed();
    if (flight->m_error)
        std::rethrow_exception(flight->m_error);
    // A copy: co_return of the member itself would move it away from the callers still waiting.
    Provider mine = *flight->m_result;
    co_return mine;
}

int TokenRefreshFlight::inFlight()
{
    return tokenFlights().size();
}
