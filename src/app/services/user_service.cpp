#include "user_service.h"

#include "repositories/global_state.h"

#include <QSet>

QCoro::Task<QList<qint64>> UserService::heartbeat()
{
    const HttpResponse response = co_await post(QStringLiteral("heartbeat"));
    expectStatus(response, 200);
    const Json &body = response.json;
    const Json empty;

    const Json &storefront = body.is_object() && body.contains("storefront") ? body.at("storefront") : empty;
    if (storefront.is_object())
        storefrontStatus().setValue(StorefrontStatus::fromJson(storefront));
    else
        storefrontStatus().setValue(std::nullopt);

    const Json &permissions = body.is_object() && body.contains("permissions") ? body.at("permissions") : empty;
    if (permissions.is_array() && currentUser().value()) {
        QStringList names;
        for (const auto &item : permissions)
            names << JsonRead::textOf(item);
        const auto &user = currentUser().value();
        bool same = names.size() == user->permissions.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = user->permissions.contains(names[i]);
        if (!same) {
            user->permissions = names;
            currentUser().notifyListeners();
        }
    }

    QList<qint64> polling;
    const Json &ids = body.is_object() && body.contains("polling") ? body.at("polling") : empty;
    if (ids.is_array()) {
        for (const auto &item : ids) {
            if (const auto id = JsonRead::intFromText(item))
                polling << *id;
        }
    }
    co_return polling;
}
