#pragma once

#include "models/provider.h"

#include <QCoroTask>
#include <QObject>
#include <exception>
#include <functional>
#include <optional>

// One token refresh per connection at a time. iFood refresh tokens may be single-use: a second
// refresh racing the first would leave a dead token behind, so late callers wait for the first.
class TokenRefreshFlight : public QObject
{
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<Provider>()>;

    // Runs `refresh` unless one for this connection id is already under way, whose outcome (the
    // refreshed connection or its failure) every waiting caller then gets.
    static QCoro::Task<Provider> share(qint64 providerId, Refresh refresh);
    // Refreshes under way, for tests.
    static int inFlight();

Q_SIGNALS:
    void landed();

private:
    std::optional<Provider> m_result;
    std::exception_ptr m_error;
    bool m_done = false;
};
