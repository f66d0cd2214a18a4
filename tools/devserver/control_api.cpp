/*
 * Registers the /__control/ endpoints, through which a caller plays the outside world: it creates
 * and moves orders, raises marketplace events, programs failures, drops realtime links and reads
 * back what was recorded. The larger handlers are methods and the short ones are lambdas in
 * addRoutes; both turn a request into calls on the shared DevContext or on OrdersApi and wrap the
 * result in a reply. Handlers that need a JSON object obtain it first and return the refusal
 * unchanged if that fails, so nothing is altered by a body that could not be read. Orders go
 * through the same OrdersApi object that the constructor received, not through a separate path.
 */
#include "control_api.h"

#include "account_api.h"
#include "delivery_much_simulator.h"
#include "demo_seed.h"
#include "dev_context.h"
#include "fault_switches.h"
#include "ifood_simulator.h"
#include "order_converter.h"
#include "orders_api.h"
#include "phoenix_hub.h"

namespace {

// A body that is empty or only whitespace counts as {}, so the caller's own check on the members
// decides the answer. Anything else must pass requireObject, which fills `refusal` when it returns
// nullopt.
std::optional<Json> objectOrEmpty(const HttpRequest &request, HttpReply &refusal)
{
    if (request.body.trimmed().isEmpty())
        return Json::object();
    return AccountApi::requireObject(request, refusal);
}

} // namespace

// Picks the store an order belongs to from the body's optional "user_id". Both a missing member
// and an id that matches no user fall back to the demo store: {"provider": "x"} gives kStoreId,
// which is 1.
int ControlApi::storeFor(const Json &body) const
{
    if (const auto userId = jsonInt(body, "user_id"))
        if (const UserRecord *user = m_context.state.userById(static_cast<int>(*userId)))
            return user->storeId;
    return DemoSeed::kStoreId;
}

// Creates one order. An empty body gets as far as the "provider" check and is answered with that
// message, because objectOrEmpty turns it into {}.
HttpReply ControlApi::createOrder(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = objectOrEmpty(request, refusal);
    if (!body)
        return refusal;
    const auto marketplace = jsonText(*body, "provider");
    if (!marketplace)
        return HttpReply::message(422, "Informe o marketplace em \"provider\".");
    std::string error;
    // The whole body is handed on, not only the provider, so its other members reach OrdersApi
    // too. `error` is read only when no order comes back.
    const auto created = m_orders.createOrder(storeFor(*body), *marketplace, *body, error);
    return created ? HttpReply::json(201, *created) : HttpReply::message(422, error);
}

// Creates a list of orders in one request. Each item takes the same form as the body of a single
// creation and may carry its own "user_id", so one batch can span several stores.
HttpReply ControlApi::createOrders(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    // A missing "orders" becomes null here, which the array test below refuses together with an
    // empty list.
    const Json list = body->value("orders", Json());
    if (!list.is_array() || list.empty())
        return HttpReply::message(422, "Informe os pedidos em \"orders\" (uma lista).");
    // The whole list is checked before the first order is made: if the third of three items lacks
    // "provider", the answer is 422 and none is created.
    for (const auto &item : list)
        if (!item.is_object() || !jsonText(item, "provider"))
            return HttpReply::message(422, "Cada pedido precisa de \"provider\".");
    // All in one go, within one turn of the event loop: the broadcasts and the waiting
    // marketplace events leave together, as a busy moment at the counter would have them.
    Json created = Json::array();
    // Dereferencing the provider without a test relies on the loop above having found it in each
    // item.
    for (const auto &item : list) {
        std::string error;
        const auto order = m_orders.createOrder(storeFor(item), *jsonText(item, "provider"), item, error);
        if (!order)
            return HttpReply::message(422, error);
        created.push_back(*order);
    }
    return HttpReply::json(201, {{"orders", created}});
}

// Raises an event on an existing iFood order. "order_id" is the marketplace's own id, kept as
// text, not the number that the status route converts.
HttpReply ControlApi::ifoodEvent(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const auto orderId = jsonText(*body, "order_id");
    const auto code = jsonText(*body, "code");
    if (!orderId || !code)
        return HttpReply::message(422, "Informe \"order_id\" (o id do pedido no iFood) e \"code\".");
    // Absent "metadata" is passed as null. An empty result is reported as an unknown order.
    const auto event = m_context.ifood->emitEvent(*orderId, *code, body->value("metadata", Json()));
    if (!event)
        return HttpReply::message(404, "Pedido do iFood não encontrado.");
    return HttpReply::json(201, {{"event", *event}});
}

// Programs the next calls of a path to fail. With {"path": "/api/x*", "count": 2} the defaults
// fill in the rest: two calls under that prefix, of any method, answer 500.
HttpReply ControlApi::addFailure(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const auto path = jsonText(*body, "path");
    if (!path || path->empty() || (*path)[0] != '/')
        return HttpReply::message(422, "Informe \"path\" começando com / (termine com * para um prefixo).");
    const long long count = jsonInt(*body, "count").value_or(1);
    const long long status = jsonInt(*body, "status").value_or(500);
    const bool hang = jsonBool(*body, "hang").value_or(false);
    // The status range applies only when a reply will be sent: 600 is refused normally but ignored
    // with "hang" true, where the socket stays silent. A count of 0 is refused in both cases.
    if (count < 1 || (!hang && (status < 100 || status > 599)))
        return HttpReply::message(422, "\"count\" precisa ser ao menos 1 e \"status\" um código HTTP.");
    m_context.failures.add(jsonText(*body, "method").value_or(""), *path, static_cast<int>(count),
                           static_cast<int>(status), body->value("body", Json()), hang);
    return HttpReply::json(201, {{"message", "Falha programada."}});
}

// The handlers capture `this`, so this object must stay alive for as long as the router dispatches
// to them.
void ControlApi::addRoutes(HttpRouter &router)
{
    router.add("POST", "/__control/orders", [this](HttpRequest &r) { return createOrder(r); });
    router.add("GET", "/__control/orders", [this](HttpRequest &r) {
        Json list = Json::array();
        // The query value is wrapped in an object so that storeFor can apply the same fallback as
        // for creation; a missing or non-numeric "user_id" reads as 0.
        for (const StoredOrder *o : m_context.state.ordersOf(storeFor({{"user_id", r.queryValue("user_id").toInt()}})))
            list.push_back(m_context.state.orderJson(*o));
        return HttpReply::json(200, list);
    });
    router.add("POST", "/__control/orders/{id}/status", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto body = AccountApi::requireObject(r, refusal);
        if (!body)
            return refusal;
        // The status is checked before the order is looked up, so an invalid status on an unknown
        // order gives 422, not 404.
        const auto status = OrderConverter::apiStatus(jsonText(*body, "status").value_or(""));
        if (!status)
            return HttpReply::message(422, "Informe um status válido.");
        // An id that is not a number converts to 0. An absent reason is passed as null.
        const auto order = m_orders.changeStatus(QString::fromStdString(r.param("id")).toInt(), *status,
                                                 body->value("cancellation_reason", Json()));
        return order ? HttpReply::json(200, *order) : HttpReply::message(404, "Pedido não encontrado.");
    });
    router.add("POST", "/__control/ifood/events", [this](HttpRequest &r) { return ifoodEvent(r); });
    router.add("GET", "/__control/ifood/events", [this](HttpRequest &) {
        return HttpReply::json(200, m_context.ifood->pendingEvents());
    });
    router.add("GET", "/__control/ifood/orders/{id}", [this](HttpRequest &r) {
        // An empty state is how the simulator reports an order it does not know.
        const std::string state = m_context.ifood->orderState(r.param("id"));
        if (state.empty())
            return HttpReply::message(404, "Pedido do iFood não encontrado.");
        return HttpReply::json(200, {{"order_id", r.param("id")}, {"state", state}});
    });
    router.add("POST", "/__control/ifood/expire-tokens", [this](HttpRequest &) {
        m_context.ifood->expireAllTokens();
        return HttpReply::json(200, {{"message", "Tokens do iFood expirados."}});
    });
    router.add("POST", "/__control/deliverymuch/orders/{id}", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto body = AccountApi::requireObject(r, refusal);
        if (!body)
            return refusal;
        // A missing "status" or "stage" is passed as empty text, so a call may send just one of
        // them.
        const bool ok = m_context.deliveryMuch->setState(r.param("id"), jsonText(*body, "status").value_or(""),
                                                         jsonText(*body, "stage").value_or(""));
        return ok ? HttpReply::json(200, {{"message", "Pedido alterado."}})
                  : HttpReply::message(404, "Pedido do Delivery Much não encontrado.");
    });
    router.add("POST", "/__control/failures", [this](HttpRequest &r) { return addFailure(r); });
    router.add("DELETE", "/__control/failures", [this](HttpRequest &) {
        m_context.failures.clear();
        return HttpReply::json(200, {{"message", "Falhas removidas."}});
    });
    router.add("PUT", "/__control/faults", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto body = AccountApi::requireObject(r, refusal);
        if (!body)
            return refusal;
        std::string error;
        if (!m_context.faults->configure(*body, error))
            return HttpReply::message(422, error);
        return HttpReply::json(200, m_context.faults->describe());
    });
    router.add("GET", "/__control/faults", [this](HttpRequest &) {
        return HttpReply::json(200, m_context.faults->describe());
    });
    router.add("DELETE", "/__control/faults", [this](HttpRequest &) {
        m_context.faults->clear();
        return HttpReply::json(200, m_context.faults->describe());
    });
    // The status route has one more segment after {id}, so "batch" is not taken for an order id
    // there.
    router.add("POST", "/__control/orders/batch", [this](HttpRequest &r) { return createOrders(r); });
    router.add("POST", "/__control/realtime/close", [this](HttpRequest &) {
        return HttpReply::json(200, {{"closed", m_context.hub->closeAll()}});
    });
    // The body is the frame, never parsed here: it may be nested deeper than any parser takes.
    router.add("POST", "/__control/realtime/frame", [this](HttpRequest &r) {
        // The topic travels in the query because the body is used whole as the frame.
        const QString topic = r.queryValue(QStringLiteral("topic"));
        if (topic.isEmpty())
            return HttpReply::message(422, "Informe o tópico (?topic=realtime:...).");
        // The bytes are decoded as UTF-8, and invalid sequences become replacement characters, so
        // the frame must be UTF-8 to arrive unchanged.
        return HttpReply::json(200, {{"sent", m_context.hub->sendRaw(topic.toStdString(), QString::fromUtf8(r.body))}});
    });
    router.add("GET", "/__control/realtime", [this](HttpRequest &) {
        return HttpReply::json(200, {{"connections", m_context.hub->describe()}});
    });
    router.add("POST", "/__control/reset", [this](HttpRequest &) {
        // The callback comes from the constructor and runs to its end before the reply is built,
        // so a caller that waits for the 200 can start its next step at once.
        m_reset();
        return HttpReply::json(200, {{"message", "Estado inicial restaurado."}});
    });
    router.add("GET", "/__control/requests", [this](HttpRequest &r) {
        // A missing or non-numeric "after" reads as 0.
        return HttpReply::json(200, {{"requests", m_context.log.entries(r.queryValue("path"),
                                                                        r.queryValue("after").toInt())}});
    });
    router.add("DELETE", "/__control/requests", [this](HttpRequest &) {
        m_context.log.clear();
        return HttpReply::json(200, {{"message", "Registro limpo."}});
    });
    router.add("GET", "/__control/reports", [this](HttpRequest &) {
        return HttpReply::json(200, {{"reports", m_context.reports}});
    });
    router.add("PUT", "/__control/settings", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto body = AccountApi::requireObject(r, refusal);
        if (!body)
            return refusal;
        // Merges at the top level only: {"a": 1, "b": 2} with a body of {"b": 3} becomes {"a": 1,
        // "b": 3}. A nested object replaces the old one whole, and a null is stored as null
        // instead of removing the key.
        for (const auto &[key, value] : body->items())
            m_context.state.settings[key] = value;
        return HttpReply::json(200, m_context.state.settings);
    });
}
