/*
 * Answers iFood's merchant calls from in-memory maps of tokens, order documents and disputes, plus
 * one shared event queue. Apart from the token route, the handlers first resolve the bearer
 * through merchantFor() and then show or change just what belongs to that merchant. Status actions
 * and dispute answers reply at once but move nothing themselves: queueLater() starts a timer, and
 * emitEvent() later changes the order's state and appends the event. Polling reads the queue
 * without emptying it; acknowledging, the forget methods and clear() remove events.
 */
#include "ifood_simulator.h"

#include "evidence_picture.h"

#include "dev_context.h"
#include "order_converter.h"
#include "time_scale.h"

#include <QLoggingCategory>
#include <QUrlQuery>

#include <cmath>
#include <set>

Q_LOGGING_CATEGORY(lcIfood, "ridodor.devserver.ifood")

namespace {

// How long after an action its event appears: "a moment later".
constexpr double kEventDelayMs = 1500;
// How long after the order leaves (DSP, or RTP of a takeout) iFood concludes it: the courier's
// ride, the customer's walk to the counter.
constexpr double kConcludeDelayMs = 20000;

// iFood's codes for a food order's events, with their full names: the order-status group, the
// cancellation-request group and the negotiation events.
const std::map<std::string, std::string> kFullCodes = {
    {"PLC", "PLACED"}, {"CFM", "CONFIRMED"}, {"PRS", "PREPARATION_STARTED"},
    {"SPS", "SEPARATION_STARTED"}, {"SPE", "SEPARATION_ENDED"},
    {"RTP", "READY_TO_PICKUP"}, {"DSP", "DISPATCHED"}, {"CON", "CONCLUDED"}, {"CAN", "CANCELLED"},
    {"CAR", "CANCELLATION_REQUESTED"}, {"CARF", "CANCELLATION_REQUEST_FAILED"},
    {"CCR", "CONSUMER_CANCELLATION_REQUESTED"}, {"CCA", "CONSUMER_CANCELLATION_ACCEPTED"},
    {"CCD", "CONSUMER_CANCELLATION_DENIED"},
    {"HSD", "HANDSHAKE_DISPUTE"}, {"HSS", "HANDSHAKE_SETTLEMENT"},
};

// Codes that move the order document to a new state; the others leave it where it is.
const std::map<std::string, std::string> kStates = {
    {"CFM", "CONFIRMED"}, {"PRS", "PREPARATION_STARTED"}, {"SPS", "SEPARATION_STARTED"},
    {"SPE", "SEPARATION_ENDED"}, {"RTP", "READY_TO_PICKUP"}, {"DSP", "DISPATCHED"},
    {"CON", "CONCLUDED"}, {"CAN", "CANCELLED"},
};

// Serves both as the answer of the cancellationReasons route and as the list statusAction() checks
// a cancellation against, so a code added here is offered and accepted together.
const Json kCancelReasons = Json::array({
    {{"cancelCodeId", "501"}, {"description", "Problemas de sistema"}},
    {{"cancelCodeId", "502"}, {"description", "Pedido em duplicidade"}},
    {{"cancelCodeId", "503"}, {"description", "Item indisponível"}},
    {{"cancelCodeId", "504"}, {"description", "Restaurante sem motoboy"}},
    {{"cancelCodeId", "506"}, {"description", "Restaurante fechado"}},
});

// Counts real seconds, without TimeScale: a dispute's expiresAt lies 15 minutes ahead at any
// scale.
std::string isoIn(int seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

IfoodSimulator::IfoodSimulator(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

// Timers already running are not stopped here. The new generation number makes them drop their
// event when they fire, so the increment must stay with the clearing. The token lifetime is a
// setting and survives.
void IfoodSimulator::clear()
{
    m_accessTokens.clear();
    m_refreshTokens.clear();
    m_documents.clear();
    m_disputes.clear();
    m_events = Json::array();
    ++m_generation;
}

// Registers the pair in the lookup maps and writes the same values into the connection, so both
// sides agree. A refresh token the connection already has is kept and registered again, and only a
// connection without one gets a new one. Earlier access tokens stay valid until they expire. An
// unknown connection id changes nothing.
void IfoodSimulator::issueToken(int providerId)
{
    ProviderRecord *provider = m_context.state.provider(providerId);
    if (!provider)
        return;
    const std::string access = "ifood-at-" + m_context.factory.uuid();
    const std::string refresh = provider->refreshToken.value_or("ifood-rt-" + m_context.factory.uuid());
    // The lifetime is a fraction of seconds, so it is turned into milliseconds before rounding:
    // 0.5 becomes 500 ms instead of a whole second.
    const QDateTime expires = QDateTime::currentDateTimeUtc().addMSecs(std::llround(m_lifetime * 1000));
    m_accessTokens[access] = {providerId, expires};
    m_refreshTokens[refresh] = providerId;
    provider->token = access;
    provider->refreshToken = refresh;
    provider->tokenExpiresAt = expires;
}

// Entries are backdated, not erased. The client is then told that its token expired rather than
// that it is unknown, and token() can still find the connection through it.
void IfoodSimulator::expireAllTokens()
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (auto &[token, entry] : m_accessTokens)
        entry.expiresAt = past;
}

// The token leads to a connection id, and the merchant is read from the connection's record on
// each request. A changed merchantId therefore applies to tokens issued earlier, and a connection
// that has been removed is refused even while its token has time left.
std::optional<std::string> IfoodSimulator::merchantFor(const HttpRequest &request, HttpReply &refusal) const
{
    const std::string bearer = request.bearer();
    const auto it = m_accessTokens.find(bearer);
    if (bearer.empty() || it == m_accessTokens.end()) {
        refusal = HttpReply::message(401, "Token de acesso ausente ou inválido.");
        return std::nullopt;
    }
    // A token whose expiry equals the present instant already counts as expired.
    if (it->second.expiresAt <= QDateTime::currentDateTimeUtc()) {
        refusal = HttpReply::message(401, "Token de acesso expirado.");
        return std::nullopt;
    }
    const ProviderRecord *provider = m_context.state.provider(it->second.providerId);
    if (!provider) {
        refusal = HttpReply::message(401, "Conexão do token não existe mais.");
        return std::nullopt;
    }
    return provider->merchantId;
}

// Only builds the event; the caller puts it in the queue. A code absent from kFullCodes is
// repeated as its own full name, and null metadata leaves the key out altogether.
Json IfoodSimulator::makeEvent(const Document &doc, const std::string &orderId,
                               const std::string &code, const Json &metadata)
{
    Json event{
        {"id", m_context.factory.uuid()},
        {"code", code},
        {"fullCode", kFullCodes.count(code) ? kFullCodes.at(code) : code},
        {"orderId", orderId},
        {"merchantId", doc.merchantId},
        {"createdAt", isoNow()},
    };
    if (!metadata.is_null())
        event["metadata"] = metadata;
    return event;
}

// The document must carry a text "id", or get() throws. The merchant id inside it is overwritten
// to match the one the routes compare with. Placing an id again replaces the document and sets it
// back to PLACED, while events already queued for it remain.
Json IfoodSimulator::placeOrder(const std::string &merchantId, Json document)
{
    const std::string id = document["id"].get<std::string>();
    document["merchant"]["id"] = merchantId;
    m_documents[id] = {merchantId, document, "PLACED"};
    Json event = makeEvent(m_documents[id], id, "PLC", nullptr);
    m_events.push_back(event);
    return event;
}

// Acts at once and on an order in any state: the check for closed orders lives in queueLater(), so
// direct callers can still move a finished order. Returns nullopt only when the order is unknown.
std::optional<Json> IfoodSimulator::emitEvent(const std::string &orderId, const std::string &code,
                                              const Json &dispute)
{
    auto it = m_documents.find(orderId);
    if (it == m_documents.end())
        return std::nullopt;
    Json metadata;
    if (code == "HSD") {
        // A document without a total or an orderAmount counts as 0.0 instead of failing.
        const double amount = it->second.data.value("total", Json::object()).value("orderAmount", 0.0);
        const std::string disputeId = m_context.factory.uuid();
        // Pictures on iFood's own host; fetching them takes the merchant's token, like iFood's.
        Json evidences = Json::array();
        for (int n = 1; n <= 2; ++n)
            evidences.push_back({{"url", m_context.baseUrl.toStdString() + "/ifood/evidences/" + disputeId + "-"
                                             + std::to_string(n) + ".png"}});
        // The refund ceiling is half the order in hundredths: an orderAmount of 80.0 gives 80.0 *
        // 50 = 4000.
        metadata = Json{
            {"disputeId", disputeId},
            {"action", "CANCELLATION"},
            {"message", "O cliente pediu o cancelamento: o pedido está atrasado."},
            {"alternatives", Json::array({
                {{"id", m_context.factory.uuid()}, {"type", "REFUND"},
                 {"maxAmount", {{"value", std::lround(amount * 50)}, {"currency", "BRL"}}},
                 {"metadata", Json::object()}},
                {{"id", m_context.factory.uuid()}, {"type", "ADDITIONAL_TIME"},
                 {"metadata", {{"allowedsAdditionalTimeInMinutes", {10, 20, 30}},
                               {"allowedsAdditionalTimeReasons", {"HIGH_STORE_DEMAND", "LACK_OF_DRIVERS"}}}}},
            })},
            {"expiresAt", isoIn(15 * 60)},
            {"createdAt", isoNow()},
            {"metadata", {{"items", Json::array()}, {"garnishItems", Json::array()},
                          {"evidences", evidences},
                          {"acceptCancellationReasons", {"OPERATIONAL_ISSUES", "OTHER_REASONS"}}}},
        };
        // The caller's keys replace the defaults at the top level only, each value as a whole:
        // passing "metadata" drops the default evidences and reasons with it.
        if (dispute.is_object())
            for (const auto &[key, value] : dispute.items())
                metadata[key] = value;
        // Registered after the overrides and read back from the metadata, so the dispute is stored
        // under the id and action the client will see. Using the generated id here would make
        // settleDispute() miss a dispute whose id the caller chose.
        m_disputes[metadata["disputeId"].get<std::string>()] =
            {orderId, metadata.value("action", std::string("CANCELLATION")), false};
    } else if (dispute.is_object()) {
        metadata = dispute;
    }
    // The state changes in the same step that queues the event, so orderState() never runs ahead
    // of what polling shows. HSD and HSS have no entry and leave the order where it was.
    if (kStates.count(code))
        it->second.state = kStates.at(code);
    Json event = makeEvent(it->second, orderId, code, metadata);
    m_events.push_back(event);
    return event;
}

void IfoodSimulator::queueLater(const std::string &orderId, const std::string &code, const Json &metadata,
                                double delayMs)
{
    // Remembered now and compared when the timer fires. Without it, an order stored under the same
    // id after clear() could receive an event meant for its predecessor.
    const unsigned generation = m_generation;
    TimeScale::after(delayMs > 0 ? delayMs : kEventDelayMs, this, [this, generation, orderId, code, metadata] {
        // Not over a closed order: a CON due after a cancellation, or twice, stays away.
        const std::string state = orderState(orderId);
        // Judged when the timer fires, not when it was set. On a CANCELLED order a due CON is
        // dropped, but an HSS still goes out because it is not in kStates. On a CONCLUDED order a
        // second CON is dropped, while CAN passes, so an accepted dispute can still cancel it.
        const bool closed = state == "CANCELLED" || (state == "CONCLUDED" && code != "CAN" && code != "HSS");
        if (generation == m_generation && !(closed && kStates.count(code)))
            emitEvent(orderId, code, metadata);
    });
}

// The field must be one that makeEvent() always writes, such as "code" or "orderId", because
// reading a missing key from a const Json is undefined. "metadata" would not do. The remaining
// events keep their order; documents and disputes are untouched.
void IfoodSimulator::forgetEventsWhere(const char *field, const std::string &value)
{
    Json kept = Json::array();
    for (const Json &e : m_events)
        if (e[field] != value)
            kept.push_back(e);
    m_events = kept;
}

void IfoodSimulator::forgetEventsWithCode(const std::string &code) { forgetEventsWhere("code", code); }

void IfoodSimulator::forgetEvents(const std::string &orderId) { forgetEventsWhere("orderId", orderId); }

// The ids come sorted by the map's key, not by the time the orders arrived.
std::vector<std::string> IfoodSimulator::orderIdsInState(const std::string &state) const
{
    std::vector<std::string> ids;
    for (const auto &[id, doc] : m_documents)
        if (doc.state == state)
            ids.push_back(id);
    return ids;
}

// An unknown order gives an empty string, which queueLater() does not take for a closed state;
// emitEvent() then turns the unknown id away.
std::string IfoodSimulator::orderState(const std::string &orderId) const
{
    const auto it = m_documents.find(orderId);
    return it == m_documents.end() ? std::string() : it->second.state;
}

// Exchanges a refresh token for a new access token. The new pair goes into the lookup maps and the
// reply; the connection's record is left as it is, unlike in issueToken().
HttpReply IfoodSimulator::token(HttpRequest &request)
{
    const UrlEncodedForm form = request.form();
    auto field = [&form](const char *name) { return form.value(QLatin1String(name)).toStdString(); };
    if (field("grantType") != "refresh_token")
        return HttpReply::message(400, "grantType não suportado: use refresh_token.");
    if (field("clientId").empty() || field("clientSecret").empty())
        return HttpReply::message(401, "Credenciais do aplicativo ausentes.");
    const std::string refresh = field("refreshToken");
    int providerId = 0;
    // Id 0 stands for "not found". Refresh tokens are searched first, then access tokens, whose
    // expiry is not consulted, so an expired one still identifies its connection.
    if (auto it = m_refreshTokens.find(refresh); it != m_refreshTokens.end())
        providerId = it->second;
    else if (auto at = m_accessTokens.find(refresh); at != m_accessTokens.end())
        providerId = at->second.providerId; // a connection without refresh token sends its access token
    if (!providerId || !m_context.state.provider(providerId))
        return HttpReply::message(401, "Refresh token inválido.");
    // Refresh tokens do not rotate, so two refreshes racing each other both succeed.
    const std::string access = "ifood-at-" + m_context.factory.uuid();
    m_accessTokens[access] = {providerId, QDateTime::currentDateTimeUtc().addMSecs(std::llround(m_lifetime * 1000))};
    std::string keep = refresh;
    // True when the client identified itself by an access token: it now receives a real refresh
    // token to use next time. Otherwise the token it sent is returned unchanged.
    if (!m_refreshTokens.count(refresh)) {
        keep = "ifood-rt-" + m_context.factory.uuid();
        m_refreshTokens[keep] = providerId;
    }
    // The reply carries whole seconds, rounded up and at least 1: a lifetime of 0.3 is reported as
    // 1, and 2.5 as 3.
    return HttpReply::json(200, {{"accessToken", access}, {"refreshToken", keep}, {"type", "bearer"},
                                 {"expiresIn", std::max<long long>(1, std::llround(std::ceil(m_lifetime)))}});
}

// Shared by the five action routes, each passing its event code. A 202 means only that the event
// is queued: the order keeps its old state until the timer fires. CANCELLED and CONCLUDED are the
// only states refused here.
HttpReply IfoodSimulator::statusAction(HttpRequest &request, const std::string &code)
{
    HttpReply refusal;
    const auto merchant = merchantFor(request, refusal);
    if (!merchant)
        return refusal;
    const std::string id = request.param("id");
    const auto it = m_documents.find(id);
    // Another merchant's order gets the same answer as one that does not exist.
    if (it == m_documents.end() || it->second.merchantId != *merchant)
        return HttpReply::message(404, "Pedido não encontrado.");
    if (it->second.state == "CANCELLED" || it->second.state == "CONCLUDED")
        return HttpReply::message(409, "Pedido já encerrado.");
    if (code == "CAN") {
        const auto body = request.json();
        const auto reasonCode = body ? jsonText(*body, "cancellationCode") : std::nullopt;
        bool known = false;
        for (const Json &r : kCancelReasons)
            known = known || (reasonCode && r["cancelCodeId"] == *reasonCode);
        // A missing body, a missing cancellationCode and a code outside the list all end here,
        // before anything is queued.
        if (!known)
            return HttpReply::message(400, "Informe um cancellationCode válido.");
    }
    if (code == "CAN") {
        // iFood first says it has the request, then cancels.
        queueLater(id, "CAR", nullptr);
        // CAR only announces the request and has no entry in kStates, so the order reads as before
        // until CAN is emitted.
        queueLater(id, "CAN", nullptr);
        return HttpReply::empty(202);
    }
    queueLater(id, code, nullptr);
    // Once the order has left, iFood concludes it on its own a while later.
    const bool takeout = it->second.data.value("orderType", std::string()) == "TAKEOUT";
    // The DSP or RTP itself appears after 1500 ms, so CON is set for 1500 + 20000 = 21500 ms,
    // which is 20 seconds after it, before scaling. A takeout that is both made ready and
    // dispatched gets two such timers; queueLater() drops the second CON because the order is then
    // CONCLUDED.
    if (code == "DSP" || (code == "RTP" && takeout))
        queueLater(id, "CON", nullptr, kEventDelayMs + kConcludeDelayMs);
    return HttpReply::empty(202);
}

// Shared by the accept, reject and alternative routes. The checks run from ownership to "still
// open" to the body, and the dispute is marked only after all of them pass, so a 400 leaves it
// open for another try.
HttpReply IfoodSimulator::settleDispute(HttpRequest &request, const std::string &outcome)
{
    HttpReply refusal;
    const auto merchant = merchantFor(request, refusal);
    if (!merchant)
        return refusal;
    const std::string disputeId = request.param("disputeId");
    auto it = m_disputes.find(disputeId);
    // The order is present whenever the dispute is: emitEvent() registers disputes only for stored
    // orders, and clear() empties both maps together. The operator[] therefore finds an existing
    // entry rather than creating one.
    if (it == m_disputes.end() || m_documents[it->second.orderId].merchantId != *merchant)
        return HttpReply::message(404, "Disputa não encontrada.");
    if (it->second.settled)
        return HttpReply::message(409, "Esta negociação já foi encerrada.");
    const auto body = request.json();
    if (outcome == "REJECTED" && !(body && jsonText(*body, "reason")))
        return HttpReply::message(400, "Informe o motivo da recusa.");
    if (outcome == "ALTERNATIVE" && !(body && jsonText(*body, "type")))
        return HttpReply::message(400, "Informe o tipo da alternativa.");
    // Set now rather than when the HSS appears, so a second answer sent during the delay gets the
    // 409 and cannot queue a second outcome.
    it->second.settled = true;
    // The alternativeId key is always present in the event, and is null when the request has no
    // such value.
    Json metadata{{"disputeId", disputeId}, {"action", outcome},
                  {"alternativeId", request.param("alternativeId").empty() ? Json() : Json(request.param("alternativeId"))}};
    queueLater(it->second.orderId, "HSS", metadata);
    // Accepting a dispute about anything other than a cancellation, rejecting it or offering an
    // alternative produces the HSS alone.
    if (outcome == "ACCEPTED" && it->second.action == "CANCELLATION")
        queueLater(it->second.orderId, "CAN", nullptr);
    return HttpReply::json(201, Json::object());
}

HttpReply IfoodSimulator::evidence(HttpRequest &request)
{
    HttpReply refusal;
    const auto merchant = merchantFor(request, refusal);
    if (!merchant)
        return refusal;
    // "<disputeId>-<n>.png": the picture belongs to the dispute, and the dispute to a merchant.
    const std::string name = request.param("name");
    // Searched from the end because the dispute id may contain dashes itself: "d-7-2.png" belongs
    // to dispute "d-7".
    const auto dash = name.rfind('-');
    const auto dot = name.rfind(".png");
    if (dash == std::string::npos || dot == std::string::npos || dot < dash)
        return HttpReply::message(404, "Evidência não encontrada.");
    const auto it = m_disputes.find(name.substr(0, dash));
    if (it == m_disputes.end() || m_documents[it->second.orderId].merchantId != *merchant)
        return HttpReply::message(404, "Evidência não encontrada.");
    HttpReply reply;
    reply.status = 200;
    reply.contentType = "image/png";
    reply.body = EvidencePicture::png(QByteArray::fromStdString(name));
    return reply;
}

// The handlers keep a pointer to this object, so it must live as long as the router can call them.
void IfoodSimulator::addRoutes(HttpRouter &router)
{
    router.add("POST", "/ifood/authentication/v1.0/oauth/token", [this](HttpRequest &r) { return token(r); });

    router.add("GET", "/ifood/events/v1.0/events:polling", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto merchant = merchantFor(r, refusal);
        if (!merchant)
            return refusal;
        // Events are copied, not taken: the same ones come back on each poll until they are
        // acknowledged. An empty list is answered with 204 and no body.
        Json list = Json::array();
        for (const Json &e : m_events)
            if (e["merchantId"] == *merchant)
                list.push_back(e);
        return list.empty() ? HttpReply::empty(204) : HttpReply::json(200, list);
    });

    router.add("POST", "/ifood/events/v1.0/events/acknowledgment", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto merchant = merchantFor(r, refusal);
        if (!merchant)
            return refusal;
        const auto body = r.json();
        if (!body || !body->is_array())
            return HttpReply::message(400, "Corpo inválido: esperada uma lista de {\"id\"}.");
        // The whole list is read before the queue is touched, so one malformed item leaves every
        // event waiting. Repeated ids collapse in the set, and ids that match nothing are ignored.
        std::set<std::string> ids;
        for (const Json &item : *body) {
            const auto id = jsonText(item, "id");
            if (!id)
                return HttpReply::message(400, "Cada item da lista precisa de um \"id\" em texto.");
            ids.insert(*id);
        }
        // An event goes only if both its id and its merchant match, so one merchant cannot
        // acknowledge another's.
        Json kept = Json::array();
        for (const Json &e : m_events)
            if (!(e["merchantId"] == *merchant && ids.count(e["id"].get<std::string>())))
                kept.push_back(e);
        m_events = kept;
        return HttpReply::empty(202);
    });

    router.add("GET", "/ifood/order/v1.0/orders/{id}", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto merchant = merchantFor(r, refusal);
        if (!merchant)
            return refusal;
        const auto it = m_documents.find(r.param("id"));
        if (it == m_documents.end() || it->second.merchantId != *merchant)
            return HttpReply::message(404, "Pedido não encontrado.");
        return HttpReply::json(200, it->second.data);
    });

    const std::pair<const char *, const char *> actions[] = {
        {"confirm", "CFM"}, {"startPreparation", "PRS"}, {"readyToPickup", "RTP"},
        {"dispatch", "DSP"}, {"requestCancellation", "CAN"},
    };
    for (const auto &[action, code] : actions) {
        // Copied into a string that the lambda captures by value, since the handler runs long
        // after this loop and its array are gone.
        const std::string c = code;
        router.add("POST", QStringLiteral("/ifood/order/v1.0/orders/{id}/") + QLatin1String(action),
                   [this, c](HttpRequest &r) { return statusAction(r, c); });
    }

    router.add("GET", "/ifood/order/v1.0/orders/{id}/cancellationReasons", [this](HttpRequest &r) {
        HttpReply refusal;
        const auto merchant = merchantFor(r, refusal);
        if (!merchant)
            return refusal;
        const auto it = m_documents.find(r.param("id"));
        if (it == m_documents.end() || it->second.merchantId != *merchant)
            return HttpReply::message(404, "Pedido não encontrado.");
        return HttpReply::json(200, kCancelReasons);
    });

    router.add("GET", "/ifood/evidences/{name}", [this](HttpRequest &r) { return evidence(r); });
    router.add("POST", "/ifood/order/v1.0/disputes/{disputeId}/accept",
               [this](HttpRequest &r) { return settleDispute(r, "ACCEPTED"); });
    router.add("POST", "/ifood/order/v1.0/disputes/{disputeId}/reject",
               [this](HttpRequest &r) { return settleDispute(r, "REJECTED"); });
    router.add("POST", "/ifood/order/v1.0/disputes/{disputeId}/alternatives/{alternativeId}",
               [this](HttpRequest &r) { return settleDispute(r, "ALTERNATIVE"); });
}
