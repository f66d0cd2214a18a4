/*
 * Accepts WebSocket clients, answers their Phoenix channel frames and pushes frames to those who
 * joined a topic. accept() takes over a socket and wires its signals: text goes to onText(), which
 * updates the connection's topic map and replies, and a disconnect goes to drop(). m_connections
 * is the shared state: broadcast() and sendRaw() read the topics that joins and leaves wrote, so a
 * client gets neither before its phx_join. The signals carry the raw socket pointer, and find()
 * turns it back into its connection.
 */
#include "phoenix_hub.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRealtime, "ridodor.devserver.realtime")

PhoenixHub::PhoenixHub(QObject *parent)
    : QObject(parent)
{
}

// Destroying an open socket can emit disconnected, which would call drop() on a vector that is
// itself being destroyed; cutting the signals first prevents that.
PhoenixHub::~PhoenixHub()
{
    for (auto &c : m_connections)
        c->socket->disconnect(this);
}

void PhoenixHub::accept(std::unique_ptr<QWebSocket> socket)
{
    QWebSocket *raw = socket.get();
    const QString path = raw->requestUrl().path();
    // path() leaves out the query string, so parameters in the URL do not affect the match.
    if (path != QLatin1String("/realtime/v1/websocket")) {
        qCWarning(lcRealtime) << "recusado: WebSocket em" << path;
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("endereço desconhecido"));
        raw->deleteLater();
        // The event loop deletes the socket now; without release() the unique_ptr would delete it
        // a second time.
        socket.release();
        return;
    }
    connect(raw, &QWebSocket::textMessageReceived, this,
            [this, raw](const QString &text) { onText(raw, text); });
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { drop(raw); });
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    m_connections.push_back(std::move(connection));
    qCInfo(lcRealtime) << "conexão de tempo real aberta";
}

PhoenixHub::Connection *PhoenixHub::find(QWebSocket *socket)
{
    for (auto &c : m_connections)
        if (c->socket.get() == socket)
            return c.get();
    return nullptr;
}

void PhoenixHub::drop(QWebSocket *socket)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if ((*it)->socket.get() != socket)
            continue;
        // Deleting the socket inside its own signal is not safe: hand it to the event loop.
        QWebSocket *raw = (*it)->socket.release();
        raw->disconnect(this);
        raw->deleteLater();
        // The entry's socket pointer is null by now, so erasing it frees just the topics. The
        // iterator is invalid afterwards, hence the return right away.
        m_connections.erase(it);
        qCInfo(lcRealtime) << "conexão de tempo real encerrada";
        return;
    }
}

void PhoenixHub::reply(QWebSocket *socket, const Json &frame, const std::string &status,
                       const Json &response)
{
    Json out{
        {"topic", frame.value("topic", Json())},
        {"event", "phx_reply"},
        {"payload", {{"status", status}, {"response", response}}},
        {"ref", frame.value("ref", Json())},
        {"join_ref", frame.value("join_ref", Json())},
    };
    socket->sendTextMessage(QString::fromStdString(out.dump()));
}

void PhoenixHub::onText(QWebSocket *socket, const QString &text)
{
    Connection *connection = find(socket);
    if (!connection)
        return;
    const std::string raw = text.toStdString();
    Json frame = Json::parse(raw, nullptr, false);
    // value() throws on anything but an object, so is_object() has to be tested before it. A frame
    // sent as a JSON array is refused here too.
    if (frame.is_discarded() || !frame.is_object() || !frame.value("topic", Json()).is_string()
        || !frame.value("event", Json()).is_string()) {
        qCWarning(lcRealtime) << "recusado: quadro que não é um objeto Phoenix";
        return;
    }
    const std::string topic = frame["topic"].get<std::string>();
    const std::string event = frame["event"].get<std::string>();
    if (topic == "phoenix" && event == "heartbeat") {
        reply(socket, frame, "ok", Json::object());
    } else if (event == "phx_join") {
        // 9 is the length of "realtime:", so the bare prefix is refused while "realtime:x" (10)
        // passes.
        if (topic.rfind("realtime:", 0) != 0 || topic.size() == 9) {
            qCWarning(lcRealtime) << "recusado: entrada no tópico" << QString::fromStdString(topic);
            reply(socket, frame, "error", {{"reason", "unmatched topic"}});
            return;
        }
        // Joining again overwrites the old reference, so later broadcasts carry that of the latest
        // join. Without a join_ref the frame's own ref serves.
        connection->topics[topic] = frame.value("join_ref", frame.value("ref", Json()));
        // The ok goes out before joined() is emitted: a slot that broadcasts at once must not
        // reach the client ahead of its join reply.
        reply(socket, frame, "ok", {{"postgres_changes", Json::array()}});
        qCInfo(lcRealtime) << "entrou em" << QString::fromStdString(topic);
        emit joined(QString::fromStdString(topic));
    } else if (event == "phx_leave") {
        connection->topics.erase(topic);
        reply(socket, frame, "ok", Json::object());
        Json close{{"topic", topic}, {"event", "phx_close"}, {"payload", Json::object()},
                   {"ref", frame.value("ref", Json())}, {"join_ref", frame.value("join_ref", Json())}};
        socket->sendTextMessage(QString::fromStdString(close.dump()));
    } else if (event == "access_token") {
        // Token refreshes need no answer.
    } else if (connection->topics.count(topic)) {
        // Other events on a joined topic are acknowledged but not passed on to its other members.
        reply(socket, frame, "ok", Json::object());
    } else {
        reply(socket, frame, "error", {{"reason", "unmatched topic"}});
    }
}

int PhoenixHub::broadcast(const std::string &topic, const std::string &event, const Json &payload)
{
    int sent = 0;
    for (auto &c : m_connections) {
        const auto it = c->topics.find(topic);
        if (it == c->topics.end())
            continue;
        // Built anew for each member because join_ref differs per connection. The outer event is
        // the fixed "broadcast"; the caller's event name sits inside the payload.
        Json frame{
            {"topic", topic},
            {"event", "broadcast"},
            {"payload", {{"type", "broadcast"}, {"event", event}, {"payload", payload}}},
            {"ref", nullptr},
            {"join_ref", it->second},
        };
        c->socket->sendTextMessage(QString::fromStdString(frame.dump()));
        ++sent;
    }
    return sent;
}

int PhoenixHub::sendRaw(const std::string &topic, const QString &text)
{
    int sent = 0;
    for (auto &c : m_connections) {
        if (!c->topics.count(topic))
            continue;
        c->socket->sendTextMessage(text);
        ++sent;
    }
    return sent;
}

int PhoenixHub::closeAll()
{
    // Closing can emit disconnected, and drop() then erases from m_connections. So the count and
    // the pointers are taken first; the pointers stay valid because drop() defers the deletion.
    const int count = static_cast<int>(m_connections.size());
    std::vector<QWebSocket *> sockets;
    for (auto &c : m_connections)
        sockets.push_back(c->socket.get());
    for (QWebSocket *s : sockets)
        s->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("fechado pelo controle"));
    return count;
}

Json PhoenixHub::describe() const
{
    Json list = Json::array();
    for (const auto &c : m_connections) {
        Json topics = Json::array();
        for (const auto &[topic, ref] : c->topics)
            topics.push_back(topic);
        list.push_back({{"topics", topics}});
    }
    return list;
}
