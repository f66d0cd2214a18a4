/*
 * Runs one heartbeat and marks which of the signed-in user's connections this device must poll,
 * logging standard exceptions instead of passing them on.
 */
#include "core/log.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "user_service.h"

QCoro::Task<void> User::heartbeat()
{
    try {
        UserService service;
        const QList<qint64> polling = co_await service.heartbeat();
        // Read after the wait, because the signed-in user may have changed or gone while the
        // request ran.
        const auto user = currentUser().value();
        if (!user)
            co_return;
        // Sets the flag both ways: a connection missing from the answer stops being polled.
        for (const auto &provider : user->providers)
            provider->shouldPoll = polling.contains(provider->id);
    } catch (const std::exception &e) {
        // The next tick tries again; the connections keep their flags meanwhile.
        qCInfo(lcHttp) << "heartbeat falhou:" << e.what();
    }
}
