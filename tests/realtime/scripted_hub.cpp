/*
 * Runs a small WebSocket server that speaks enough of the Phoenix protocol to test a realtime
 * client. Each socket taken gets a number, each text frame is recorded, and joins and heartbeats
 * are answered as the public switches say at that moment. Tests can also push frames, which go to
 * the newest socket.
 */
#include "scripted_hub.h"

ScriptedHub::ScriptedHub(QObject *parent)
    : QObject(parent), m_server(QStringLiteral("scripted-hub"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &ScriptedHub::onNewConnection);
}

ScriptedHub::~ScriptedHub() { stop(); }

bool ScriptedHub::listen(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    // With port 0 the system picks a free port, so the real one is read back for baseUrl.
    m_port = m_server.serverPort();
    return true;
}

void ScriptedHub::stop()
{
    m_server.close();
    for (auto &s : m_sockets) {
        // Disconnecting first keeps late signals away from the hub; abort then drops the link
        // without a closing handshake. Recorded frames and addresses stay, so numbering continues
        // if the hub listens again.
        s->disconnect(this);
        s->abort();
    }
    m_sockets.clear();
}

QString ScriptedHub::baseUrl() const { return QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_port); }

std::vector<ScriptedHub::Frame> ScriptedHub::framesWithEvent(const std::string &event) const
{
    std::vector<Frame> out;
    for (const Frame &f : m_frames)
        if (f.json.is_object() && f.json.value("event", Json()) == event)
            out.push_back(f);
    return out;
}

int ScriptedHub::openSockets() const
{
    int n = 0;
    // Closed sockets stay in the list, so their state is counted, not the list's size.
    for (const auto &s : m_sockets)
        n += s->state() == QAbstractSocket::ConnectedState;
    return n;
}

void ScriptedHub::onNewConnection()
{
    while (QWebSocket *raw = m_server.nextPendingConnection()) {
        m_urls.append(raw->requestUrl());
        // Taken after the append, so the first socket is 1.
        const int connection = m_urls.size();
        connect(raw, &QWebSocket::textMessageReceived, this,
                [this, connection, raw](const QString &text) { onText(connection, raw, text); });
        m_sockets.emplace_back(raw);
    }
}

void ScriptedHub::onText(int connection, QWebSocket *socket, const QString &text)
{
    Frame frame{connection, text, Json::parse(text.toStdString(), nullptr, false)};
    // Recorded before any check, so frames that aren't JSON are kept too.
    m_frames.push_back(frame);
    const Json &j = frame.json;
    if (!j.is_object())
        return;
    const Json event = j.value("event", Json());
    const auto answer = [&](const char *status) {
        // Echoes the request's refs, by which a client matches a reply to its request.
        Json reply{{"topic", j.value("topic", Json())},
                   {"event", "phx_reply"},
                   {"payload", {{"status", status}, {"response", Json::object()}}},
                   {"ref", j.value("ref", Json())},
                   {"join_ref", j.value("join_ref", Json())}};
        socket->sendTextMessage(QString::fromStdString(reply.dump()));
    };
    // With silentUpTo at 1, the first socket gets no answer and a reconnect as number 2 does.
    if (event == "heartbeat" && connection > silentUpTo)
        answer("ok");
    if (event == "phx_join") {
        // Remembered whatever the answer; a later join to the topic replaces it.
        m_joinRefs[j.value("topic", std::string())] = j.value("join_ref", Json());
        if (joinAnswer == JoinAnswer::ok)
            answer("ok");
        else if (joinAnswer == JoinAnswer::error)
            answer("error");
    }
}

void ScriptedHub::sendText(const QString &text)
{
    if (!m_sockets.empty())
        m_sockets.back()->sendTextMessage(text);
}

void ScriptedHub::broadcast(const std::string &topic, const Json &message)
{
    // A topic nobody joined goes out with a null join_ref.
    const auto ref = m_joinRefs.find(topic);
    send(Json{{"topic", topic},
              {"event", "broadcast"},
              {"payload", message},
              {"ref", nullptr},
              {"join_ref", ref == m_joinRefs.end() ? Json() : ref->second}});
}

void ScriptedHub::closeNewest()
{
    // Unlike stop, this sends a close frame, so the client sees an orderly end.
    if (!m_sockets.empty())
        m_sockets.back()->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("fechado"));
}
