#include "token_refresh_flight.h"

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
    if (auto flight = tokenFlights().value(providerId)) {
        if (!flight->m_done)
            co_await qCoro(flight.get(), &TokenRefreshFlight::landed);
        if (flight->m_error)
            std::rethrow_exception(flight->m_error);
        co_return *flight->m_result;
    }

    auto flight = std::make_shared<TokenRefreshFlight>();
    tokenFlights().insert(providerId, flight);
    try {
        flight->m_result = co_await refresh();
    } catch (...) {
        flight->m_error = std::current_exception();
    }
    flight->m_done = true;
    tokenFlights().remove(providerId);
    Q_EMIT flight->landed();
    if (flight->m_error)
        std::rethrow_exception(flight->m_error);
    co_return *flight->m_result;
}

int TokenRefreshFlight::inFlight()
{
    return tokenFlights().size();
}
