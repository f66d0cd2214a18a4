/*
 * Sends one heartbeat and spreads the reply over shared state: storefront status, each provider's
 * polling flag and the user's permissions.
 */
#include "core/log.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "services/user_service.h"

QCoro::Task<void> User::heartbeat()
{
    UserService::HeartbeatReply reply;
    try {
        UserService service;
        reply = co_await service.heartbeat();
    } catch (const std::exception &e) {
        // The next tick tries again; the connections keep their flags meanwhile.
        qCInfo(lcHttp) << "heartbeat falhou:" << e.what();
        co_return;
    }
    storefrontStatus().setValue(reply.storefront);
    // Read after the reply, as the user may have signed out during the wait.
    const auto user = currentUser().value();
    if (!user)
        co_return;
    for (const auto &provider : user->providers)
        provider->shouldPoll = reply.polling.contains(provider->id);
    if (reply.permissions) {
        const QStringList &names = *reply.permissions;
        // Order does not count: "a, b" against "b, a" is the same, so listeners are not woken.
        bool same = names.size() == user->permissions.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = user->permissions.contains(names[i]);
        if (!same) {
            user->permissions = names;
            currentUser().notifyListeners();
        }
    }
}
