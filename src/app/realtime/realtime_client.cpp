/*
 * Owns the single WebSocket that the channels share, along with the channels themselves.
 * ensureOpen() leads to open(), and once connected, onOpened() starts the heartbeat and has each
 * wanted channel join. Incoming text is bounded, parsed and checked in onText(), then routed to a
 * channel by topic. Failures such as a refused opening, a timeout, a missed heartbeat or a
 * disconnect meet in dropLink(), which discards the socket, tells the channels and schedules
 * another open(). Reconnecting goes on only while some channel is wanted.
 */
#include "realtime_client.h"

#include "core/bounded_json.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/timing.h"
#include "realtime_channel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>

using namespace std::chrono_literals;

RealtimeClient::RealtimeClient(QObject *parent)
    : QObject(parent)
{
    m_heartbeat.setSingleShot(false);
    connect(&m_heartbeat, &QTimer::timeout, this, &RealtimeClient::onHeartbeatTick);
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &RealtimeClient::open);
    m_openTimeout.setSingleShot(true);
    connect(&m_openTimeout, &QTimer::timeout, this,
            [this] { dropLink(QStringLiteral("o servidor não completou a conexão a tempo")); });
}

RealtimeClient::~RealtimeClient()
{
    // Channels first: they may still reach back to the client while going.
    m_channels.clear();
    if (m_socket) {
        // Detached before the abort, so that a disconnected signal cannot call back into a client
        // being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

RealtimeClient &RealtimeClient::instance()
{
    // Parented to the application so its socket goes before Qt's own teardown.
    static QPointer<RealtimeClient> client;
    // The QPointer turns null when the application deletes its child, so no dangling pointer is
    // returned.
    if (!client)
        client = new RealtimeClient(QCoreApplication::instance());
    return *client;
}

void RealtimeClient::initialize(const QString &url, const QString &key)
{
    m_url = url;
    m_key = key;
}

const std::vector<std::chrono::milliseconds> &RealtimeClient::reconnectDelays()
{
    static const std::vector<std::chrono::milliseconds> delays{1s, 2s, 5s, 10s};
    return delays;
}

// Asking twice for a name gives the same channel. The client keeps ownership, and the pointer
// should not be used after removeChannel().
RealtimeChannel *RealtimeClient::channel(const QString &name)
{
    for (const auto &c : m_channels)
        if (c->name() == name)
            return c.get();
    m_channels.push_back(std::unique_ptr<RealtimeChannel>(new RealtimeChannel(this, name)));
    return m_channels.back().get();
}

void RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    const auto it = std::find_if(m_channels.begin(), m_channels.end(),
                                 [channel](const auto &c) { return c.get() == channel; });
    if (it == m_channels.end())
        return;
    // Leaving comes first, while the socket may still be open to carry the leave frame; removing
    // the last wanted channel closes it below.
    channel->leave();
    // A handler may be removing its own channel: let the current frame finish with it.
    (*it).release()->deleteLater();
    m_channels.erase(it);
    if (!anyChannelWanted()) {
        m_reconnect.stop();
        closeSocket();
    }
}

QList<RealtimeChannel *> RealtimeClient::channels() const
{
    QList<RealtimeChannel *> list;
    for (const auto &c : m_channels)
        list.append(c.get());
    return list;
}

bool RealtimeClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool RealtimeClient::anyChannelWanted() const
{
    return std::any_of(m_channels.begin(), m_channels.end(), [](const auto &c) { return c->wanted(); });
}

// Joins, leaves and heartbeats draw on one counter, so a reply's reference points to a single
// request.
QString RealtimeClient::nextRef() { return QString::number(++m_ref); }

bool RealtimeClient::push(const Json &frame)
{
    // Frames are not queued while offline: the caller gets false and the frame is gone. Joins are
    // sent afresh from onOpened().
    if (!isConnected())
        return false;
    m_socket->sendTextMessage(QString::fromStdString(frame.dump()));
    return true;
}

void RealtimeClient::ensureOpen()
{
    // A socket still connecting counts as well; calling open() then would close it and start over.
    // If a retry is already scheduled, its delay is respected.
    if (m_socket || m_reconnect.isActive())
        return;
    open();
}

void RealtimeClient::open()
{
    if (!anyChannelWanted())
        return;
    if (!isInitialized()) {
        qCWarning(lcRealtime) << "tempo real sem endereço configurado";
        return;
    }
    closeSocket();
    QUrl url(m_url + QStringLiteral("/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), m_key);
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A frame past the parse limit is dropped and the link kept; one far past it is not even
    // held: the socket closes before buffering it, and the rejoin reloads the orders.
    socket->setMaxAllowedIncomingMessageSize(BoundedJson::kFrameMaxBytes * 4);
    socket->setMaxAllowedIncomingFrameSize(BoundedJson::kFrameMaxBytes * 4);
    // Stored before the signals are connected, because the handlers compare their captured socket
    // with m_socket to tell the current one from a replaced one.
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, &RealtimeClient::onOpened);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onClosed(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onText);
    // A refused or failed opening reports an error and may never say "disconnected".
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] {
        // An error on a connected socket is left to the disconnected signal, so one failure is not
        // handled twice.
        if (socket == m_socket && socket->state() != QAbstractSocket::ConnectedState)
            dropLink(QStringLiteral("falha ao conectar: ") + socket->errorString());
    });
    qCDebug(lcRealtime) << "abrindo conexão de tempo real com" << url.host() << url.path();
    // Covers an opening that neither completes nor reports an error.
    m_openTimeout.start(Timing::scaled(kOpenTimeout));
    socket->open(url);
}

void RealtimeClient::onOpened()
{
    m_openTimeout.stop();
    qCInfo(lcRealtime) << "conexão de tempo real aberta";
    m_pendingHeartbeat.clear();
    m_heartbeat.start(Timing::scaled(kHeartbeatInterval));
    emit connected();
    // A copy: a joined() handler may remove a channel.
    for (RealtimeChannel *c : channels())
        if (c->wanted())
            c->onSocketOpen();
}

void RealtimeClient::onClosed(QWebSocket *socket)
{
    // A socket that was already dropped or replaced must not bring down the current link.
    if (socket != m_socket)
        return;
    const QString reason = socket->closeReason().isEmpty() ? socket->errorString() : socket->closeReason();
    dropLink(QStringLiteral("conexão encerrada: ") + reason);
}

void RealtimeClient::dropLink(const QString &why)
{
    qCWarning(lcRealtime).noquote() << "tempo real caiu:" << scrubbed(why);
    // The socket goes first, so isConnected() is already false when channels and listeners react.
    // The retry is scheduled last, after listeners have had the chance to remove channels.
    closeSocket();
    for (RealtimeChannel *c : channels())
        c->onSocketLost();
    emit connectionLost();
    scheduleReconnect();
}

void RealtimeClient::closeSocket()
{
    m_heartbeat.stop();
    m_openTimeout.stop();
    m_pendingHeartbeat.clear();
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    // Cleared and disconnected before closing, so signals raised by close() or abort() cannot
    // re-enter dropLink().
    m_socket = nullptr;
    socket->disconnect(this);
    // An established link gets the closing handshake; one still opening is simply cut.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close();
    else
        socket->abort();
    // Possibly inside one of its own signals.
    socket->deleteLater();
}

void RealtimeClient::scheduleReconnect()
{
    if (!anyChannelWanted() || m_reconnect.isActive())
        return;
    const auto &delays = reconnectDelays();
    // Counted from zero, the waits are 1000, 2000, 5000 and 10000 ms, then stay at 10000. The
    // count is reset by a readable frame in onText(), not by opening, so a server that accepts and
    // drops at once still meets growing delays.
    const auto delay = delays[std::min<size_t>(size_t(m_reconnectTries), delays.size() - 1)];
    ++m_reconnectTries;
    qCInfo(lcRealtime) << "nova tentativa de conexão em" << delay.count() << "ms";
    m_reconnect.start(Timing::scaled(delay));
}

void RealtimeClient::onHeartbeatTick()
{
    // Each tick checks the previous heartbeat before sending the next. If the one sent at tick 1
    // is unanswered at tick 2, the link is considered dead, even though the socket may still
    // report itself connected.
    if (!m_pendingHeartbeat.isEmpty()) {
        dropLink(QStringLiteral("sem resposta ao último sinal de vida"));
        return;
    }
    m_pendingHeartbeat = nextRef();
    push(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()},
              {"ref", m_pendingHeartbeat.toStdString()}});
}

void RealtimeClient::onText(const QString &text)
{
    Json frame;
    try {
        // Each UTF-16 unit is at least one UTF-8 byte: a longer text is over the limit unread.
        if (std::size_t(text.size()) > BoundedJson::kFrameMaxBytes)
            throw JsonParseError(QStringLiteral("quadro"), QStringLiteral("acima do limite de tamanho"));
        // Text with multi-byte characters can pass the length check above and still exceed the
        // limit in bytes, so the limit is handed to the parser too.
        frame = BoundedJson::parse(text.toUtf8(), BoundedJson::kFrameMaxBytes, "quadro");
    } catch (const JsonParseError &error) {
        qCWarning(lcRealtime).noquote() << "quadro de tempo real recusado:" << error.what();
        return;
    }
    // These checks let the code below, and the channel's onFrame(), read "topic" and "event" as
    // strings without testing again.
    if (frame.is_discarded() || !frame.is_object() || !frame.contains("topic") || !frame["topic"].is_string()
        || !frame.contains("event") || !frame["event"].is_string()) {
        qCWarning(lcRealtime) << "quadro de tempo real ilegível descartado:" << text.left(200);
        return;
    }
    // Any well-formed answer means the server is there: the next drop starts the delays again.
    m_reconnectTries = 0;
    const std::string topic = frame["topic"].get<std::string>();
    if (topic == "phoenix") {
        const Json ref = frame.value("ref", Json());
        // Only the reply to the outstanding heartbeat clears it; a late one with an older
        // reference does not.
        if (ref.is_string() && QString::fromStdString(ref.get<std::string>()) == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    const QString qtopic = QString::fromStdString(topic);
    for (RealtimeChannel *c : channels()) {
        if (c->topic() == qtopic) {
            // The frame is moved from here, so the loop must end. Topics are unique because
            // channel() never creates two with one name; a frame for an unknown topic falls out of
            // the loop ignored.
            c->onFrame(std::move(frame));
            return;
        }
    }
}

QString RealtimeClient::scrubbed(QString text) const
{
    // Replacing an empty string would insert the mask between all characters.
    if (!m_key.isEmpty()) {
        text.replace(m_key, QStringLiteral("***"));
        // The key travels in the URL query, where it may appear encoded: "a+b" becomes "a%2Bb",
        // which the plain replacement would miss.
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(m_key)), QStringLiteral("***"));
    }
    return text;
}
