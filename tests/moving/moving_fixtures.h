/*
 * Supplies the common ground the marketplace tests stand on: fixed time, service addresses,
 * connections, orders and prepared answers. A test points the environment at its started server,
 * builds connections, then signs in, which replaces the global user and clears the orders and
 * events left by earlier tests. Orders are built against one of those connections and put in the
 * queue by the test itself. The helpers work on process-wide state, so tests using them cannot run
 * side by side in one process.
 */
#pragma once

#include "core/timing.h"
#include "fake_http_server.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/order.h"
#include "models/provider.h"
#include "repositories/global_state.h"
#include "controllers/cancellation_prompt.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <memory>
#include <optional>

// What the marketplace tests share: one fake server playing backend, iFood and Delivery Much under
// their own prefixes, a signed-in store with its connections, and scripted operator answers.
namespace MovingFixtures {

inline const QDateTime &pinnedNow()
{
    static const QDateTime now(QDate(2026, 12, 14), QTime(19, 0), Qt::UTC);
    return now;
}

// Each service gets its own path prefix, so a test can tell from a request's path alone which
// service was called.
inline void pointAt(const FakeHttpServer &server)
{
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toUtf8());
    qputenv("RIDODOR_IFOOD_URL", server.url(QStringLiteral("/ifood/")).toUtf8());
    qputenv("RIDODOR_DELIVERYMUCH_URL", server.url(QStringLiteral("/dm/")).toUtf8());
    qputenv("RIDODOR_IFOOD_CLIENT_ID", "0b7a4c2e-1d3f-4a5b-9c8d-7e6f5a4b3c2d");
    qputenv("RIDODOR_IFOOD_CLIENT_SECRET", "s3cr3t+&=");
}

inline std::shared_ptr<Provider> connection(qint64 id, ProviderEnum marketplace, std::optional<QString> token,
                                            std::optional<QDateTime> expires, std::optional<QString> refresh = {})
{
    auto p = std::make_shared<Provider>();
    p->id = id;
    p->provider = marketplace;
    p->status = ProviderStatusEnum::active;
    p->token = std::move(token);
    p->tokenExpiration = std::move(expires);
    p->refreshToken = std::move(refresh);
    return p;
}

// Signs in a store whose connections are `providers`; empties both queues.
inline void signIn(QList<std::shared_ptr<Provider>> providers)
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta");
    user->apiToken = QStringLiteral("api-token");
    user->authenticated = true;
    user->providers = std::move(providers);
    currentUser().setValue(user);
    ordersQueue().setValue({});
    eventsQueue().setValue({});
}

// Needs signIn() first, since the current user is dereferenced unchecked; an id that is not
// connected gives a null pointer.
inline std::shared_ptr<Provider> listed(qint64 id)
{
    for (const auto &p : currentUser().value()->providers) {
        if (p->id == id)
            return p;
    }
    return nullptr;
}

inline Order order(qint64 id, const QString &providerOrderId, const Provider &provider,
                   OrderStatusEnum status = OrderStatusEnum::created)
{
    Order o;
    o.id = id;
    o.displayId = QString::number(id);
    o.providerOrderId = providerOrderId;
    o.provider = provider;
    o.status = status;
    return o;
}

inline Json body(const FakeHttpServer::Request &request)
{
    // Exceptions are switched off, so a malformed body yields a discarded value and the caller's
    // comparison fails instead of the parse throwing.
    return Json::parse(request.body.toStdString(), nullptr, false);
}

// A backend order as the backend answers POST orders.
inline QByteArray backendOrder(qint64 id, const char *status = "created")
{
    // arg(id) fills every %1 at once: id 5 gives id 5, display_id "5" and provider_order_id "p-5".
    return QStringLiteral(R"({"id":%1,"display_id":"%1","provider_order_id":"p-%1","status":"%2","products":[],)"
                          R"("provider_created_at":"2026-12-14T18:55:00Z","order_type":"delivery","is_scheduled":false})")
        .arg(id)
        .arg(QLatin1String(status))
        .toUtf8();
}

// Operator answers for the cancellation questions; counts the questions.
class MovingPrompt : public CancellationPrompt
{
public:
    // An answer left unset comes back as nullopt, the same as an operator who gives no reason.
    std::optional<IfoodCancelReason> ifood;
    std::optional<QString> text;
    bool storefront = false;
    int asked = 0;

    QCoro::Task<std::optional<IfoodCancelReason>> ifoodReason(Order) override
    {
        ++asked;
        co_return ifood;
    }
    QCoro::Task<std::optional<QString>> reasonText() override
    {
        ++asked;
        co_return text;
    }
    QCoro::Task<std::optional<Order>> storefrontCancellation(Order order) override
    {
        ++asked;
        if (!storefront)
            co_return std::nullopt;
        co_return order;
    }
};

// Installs itself for one scope.
class MovingPromptScope
{
public:
    // Declare the scope after its prompt: destruction runs in reverse, so the pointer is withdrawn
    // before the prompt dies.
    explicit MovingPromptScope(CancellationPrompt *prompt) { CancellationPrompt::install(prompt); }
    ~MovingPromptScope() { CancellationPrompt::install(nullptr); }
};

} // namespace MovingFixtures
