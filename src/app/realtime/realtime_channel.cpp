/*
 * Keeps one channel joined for as long as it is wanted and hands its broadcasts to the handlers
 * registered by event name. subscribe() sets m_wanted, and sendJoin() sends a request whose
 * reference goes into m_joinRef. onFrame() uses that reference to drop stale frames and recognise
 * the join reply. A refusal, a timeout or a close by the server goes through retryJoin(), which
 * waits and joins again. A lost socket only marks the channel, and the client restarts it through
 * onSocketOpen().
 */
#include "realtime_channel.h"

#include "core/log.h"
#include "core/timing.h"
#include "realtime_client.h"

#include <QPointer>
#include <algorithm>
#include <exception>

RealtimeChannel::RealtimeChannel(RealtimeClient *client, QString name)
    : m_client(client), m_name(std::move(name))
{
    // This timer runs while a join awaits its reply; m_rejoin runs between a failed attempt and
    // the next.
    m_joinTimeout.setSingleShot(true);
    connect(&m_joinTimeout, &QTimer::timeout, this,
            [this] { retryJoin(QStringLiteral("sem resposta ao pedido de entrada")); });
    m_rejoin.setSingleShot(true);
    connect(&m_rejoin, &QTimer::timeout, this, &RealtimeChannel::sendJoin);
}

RealtimeChannel &RealtimeChannel::on(const QString &event, Handler handler)
{
    m_handlers[event].push_back(std::move(handler));
    return *this;
}

void RealtimeChannel::subscribe()
{
    if (m_wanted)
        return;
    m_wanted = true;
    if (m_client->isConnected())
        sendJoin();
    else
        m_client->ensureOpen();
}

void RealtimeChannel::sendJoin()
{
    // A join can also come from subscribe() or a reopened socket, so a pending retry is cancelled
    // to avoid sending a second one.
    m_rejoin.stop();
    if (!m_wanted || !m_client->isConnected())
        return;
    m_joinRef = m_client->nextRef();
    const Json config{{"broadcast", {{"ack", false}, {"self", false}}},
                      {"presence", {{"key", ""}}},
                      {"postgres_changes", Json::array()},
                      {"private", false}};
    const std::string ref = m_joinRef.toStdString();
    m_state = State::joining;
    m_client->push(Json{{"topic", topic().toStdString()},
                        {"event", "phx_join"},
                        {"payload", {{"config", config}, {"access_token", m_client->key().toStdString()}}},
                        {"ref", ref},
                        {"join_ref", ref}});
    m_joinTimeout.start(Timing::scaled(kJoinTimeout));
}

void RealtimeChannel::leave()
{
    m_joinTimeout.stop();
    m_rejoin.stop();
    // The leave frame needs the current m_joinRef and goes out before the state is reset; a closed
    // or errored channel has no membership to end.
    if (m_state == State::joined || m_state == State::joining) {
        m_client->push(Json{{"topic", topic().toStdString()},
                            {"event", "phx_leave"},
                            {"payload", Json::object()},
                            {"ref", m_client->nextRef().toStdString()},
                            {"join_ref", m_joinRef.toStdString()}});
    }
    m_wanted = false;
    m_state = State::closed;
    m_handlers.clear();
}

void RealtimeChannel::onSocketOpen()
{
    // A new socket starts the delays over, whatever the failures on the previous one.
    m_rejoinTries = 0;
    sendJoin();
}

void RealtimeChannel::onSocketLost()
{
    m_joinTimeout.stop();
    m_rejoin.stop();
    // A channel that was never joined stays closed. No retry is started here, because joining
    // needs an open socket and onSocketOpen() will do it.
    if (m_state != State::closed)
        m_state = State::errored;
}

void RealtimeChannel::retryJoin(const QString &why)
{
    m_joinTimeout.stop();
    m_state = State::errored;
    if (!m_wanted)
        return;
    const auto &delays = RealtimeClient::reconnectDelays();
    // The count is clamped to the last entry: with delays of 1, 2, 5 and 10 s, the first failure
    // waits 1000 ms, and the fourth and later ones wait 10000 ms.
    const auto delay = delays[std::min<size_t>(size_t(m_rejoinTries), delays.size() - 1)];
    ++m_rejoinTries;
    qCWarning(lcRealtime).noquote() << "canal" << m_name << "-" << why << "; nova entrada em" << delay.count()
                                    << "ms";
    m_rejoin.start(Timing::scaled(delay));
}

void RealtimeChannel::onFrame(Json frame)
{
    if (!m_wanted)
        return;
    const std::string event = frame["event"].get<std::string>();
    const Json joinRef = frame.value("join_ref", Json());
    // Frames of an earlier membership (before a rejoin) are stale.
    if (joinRef.is_string() && QString::fromStdString(joinRef.get<std::string>()) != m_joinRef)
        return;
    Json payload;
    if (const auto it = frame.find("payload"); it != frame.end())
        payload = std::move(*it);
    if (event == "phx_reply") {
        const Json ref = frame.value("ref", Json());
        // The state is checked too, since after a timeout m_joinRef still holds the old reference
        // until the next join, and a late reply must not count.
        if (ref.is_string() && QString::fromStdString(ref.get<std::string>()) == m_joinRef
            && m_state == State::joining)
            onJoinReply(payload);
    } else if (event == "broadcast") {
        onBroadcast(payload);
    } else if (event == "phx_error" || event == "phx_close") {
        // When an error and a close arrive in succession, the second finds the state errored and
        // does not restart the retry delay.
        if (m_state == State::joined || m_state == State::joining) {
            m_rejoinTries = 0;
            retryJoin(QStringLiteral("encerrado pelo servidor (") + QString::fromStdString(event) + QLatin1Char(')'));
        }
    }
}

void RealtimeChannel::onJoinReply(const Json &payload)
{
    m_joinTimeout.stop();
    // A payload that is not an object yields a null status, which is handled as a refusal.
    const Json status = payload.is_object() ? payload.value("status", Json()) : Json();
    if (status != "ok") {
        const Json response = payload.is_object() ? payload.value("response", Json()) : Json();
        retryJoin(QStringLiteral("entrada recusada: ") + QString::fromStdString(response.dump()));
        return;
    }
    m_state = State::joined;
    m_rejoinTries = 0;
    const bool again = m_everJoined;
    m_everJoined = true;
    qCInfo(lcRealtime).noquote() << "entrou no canal" << m_name;
    // A slot on joined() may destroy the channel, so the object is checked before the second
    // signal.
    QPointer<RealtimeChannel> self(this);
    emit joined();
    if (again && self)
        emit rejoined();
}

void RealtimeChannel::onBroadcast(const Json &payload)
{
    if (!payload.is_object() || !payload.contains("event") || !payload["event"].is_string()) {
        qCWarning(lcRealtime).noquote() << "transmissão sem evento descartada no canal" << m_name;
        return;
    }
    if (!payload.contains("payload") || payload["payload"].is_null()) {
        qCWarning(lcRealtime).noquote() << "transmissão sem conteúdo descartada no canal" << m_name;
        return;
    }
    // The lookup uses the event name inside the message, not the frame's own "broadcast"; a name
    // without handlers is ignored silently.
    const auto it = m_handlers.find(QString::fromStdString(payload["event"].get<std::string>()));
    if (it == m_handlers.end())
        return;
    // A copy: a handler may register another or remove the channel.
    const std::vector<Handler> handlers = it->second;
    QPointer<RealtimeChannel> self(this);
    for (const Handler &handler : handlers) {
        try {
            handler(payload);
        } catch (const std::exception &e) {
            qCWarning(lcRealtime).noquote() << "falha ao tratar transmissão do canal" << m_name << ":" << e.what();
        }
        // leave() clears m_wanted, so a handler that removes the channel also stops the handlers
        // after it.
        if (!self || !m_wanted)
            return;
    }
}
