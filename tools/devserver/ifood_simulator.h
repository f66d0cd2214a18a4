#pragma once

#include "http_router.h"

#include <QDateTime>
#include <QObject>

struct DevContext;

// iFood's merchant API: refresh-grant tokens that expire, an event queue per merchant that
// repeats until acknowledged, order documents, the status actions and the disputes.
class IfoodSimulator : public QObject
{
    Q_OBJECT

public:
    explicit IfoodSimulator(DevContext &context, QObject *parent = nullptr);

    void addRoutes(HttpRouter &router);
    void clear();
    void setTokenLifetime(double seconds) { m_lifetime = seconds; }
    double tokenLifetime() const { return m_lifetime; }

    // A fresh access and refresh token for a connection, written into the connection.
    void issueToken(int providerId);
    void expireAllTokens();

    // A new order document: stored, and a PLC event waits for the next poll.
    Json placeOrder(const std::string &merchantId, Json document);
    // Queues an event for an order now; HSD opens a dispute built from `dispute` (may be null).
    std::optional<Json> emitEvent(const std::string &orderId, const std::string &code, const Json &dispute);
    // Drops every waiting event of an order, as if the client had acknowledged them.
    void forgetEvents(const std::string &orderId);
    // Drops every waiting event with that code.
    void forgetEventsWithCode(const std::string &code);
    std::vector<std::string> orderIdsInState(const std::string &state) const;
    std::string orderState(const std::string &orderId) const;
    Json pendingEvents() const { return m_events; }

private:
    struct Document {
        std::string merchantId;
        Json data;
        std::string state; // PLACED, CONFIRMED, PREPARATION_STARTED, SEPARATION_STARTED/ENDED, READY_TO_PICKUP,
                           // DISPATCHED, CONCLUDED, CANCELLED
    };
    struct Dispute {
        std::string orderId;
        std::string action;
        bool settled = false;
    };
    struct AccessToken {
        int providerId;
        QDateTime expiresAt;
    };

    // The merchant behind the bearer, or nullopt (then `refusal` holds the 401).
    std::optional<std::string> merchantFor(const HttpRequest &request, HttpReply &refusal) const;
    void forgetEventsWhere(const char *field, const std::string &value);
    Json makeEvent(const Document &doc, const std::string &orderId, const std::string &code, const Json &metadata);
    // Emits the event after `delayMs` (scaled; 0: the action delay), unless the order has closed
    // meanwhile and the event would move it.
    void queueLater(const std::string &orderId, const std::string &code, const Json &metadata, double delayMs = 0);
    HttpReply statusAction(HttpRequest &request, const std::string &code);
    HttpReply settleDispute(HttpRequest &request, const std::string &outcome);
    HttpReply token(HttpRequest &request);
    // An evidence picture of a dispute of the bearer's merchant.
    HttpReply evidence(HttpRequest &request);

    DevContext &m_context;
    std::map<std::string, AccessToken> m_accessTokens;
    std::map<std::string, int> m_refreshTokens;
    std::map<std::string, Document> m_documents;
    std::map<std::string, Dispute> m_disputes;
    Json m_events = Json::array();
    double m_lifetime = 21600;
    unsigned m_generation = 0; // bumped by clear(): timers of an earlier seed do nothing
};
