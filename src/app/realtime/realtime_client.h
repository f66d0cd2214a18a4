#pragma once

#include "core/json_read.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

class QWebSocket;
class RealtimeChannel;

// One WebSocket to the realtime service speaking Phoenix channels (protocol 1.0.0, JSON text
// frames). The socket opens with the first subscribed channel and closes with the last one
// removed; while channels are wanted, a dropped or dead link is reopened with growing delays and
// every channel joins again.
class RealtimeClient : public QObject
{
    Q_OBJECT

public:
    explicit RealtimeClient(QObject *parent = nullptr);
    ~RealtimeClient() override;

    // The client of the program, set up at start-up with the address and key of the build settings.
    static RealtimeClient &instance();
    void initialize(const QString &url, const QString &key);
    bool isInitialized() const { return !m_url.isEmpty(); }
    QString url() const { return m_url; }
    QString key() const { return m_key; }

    // The channel of that name, made when there is none. The client owns it until removeChannel.
    RealtimeChannel *channel(const QString &name);
    // Leaves the channel (when joined) and deletes it; the socket closes with the last one.
    void removeChannel(RealtimeChannel *channel);
    QList<RealtimeChannel *> channels() const;

    bool isConnected() const;

    static constexpr std::chrono::seconds kHeartbeatInterval{25};
    static constexpr std::chrono::seconds kOpenTimeout{10};
    // Delays before the n-th reopening in a row; the last one repeats.
    static const std::vector<std::chrono::milliseconds> &reconnectDelays();

signals:
    void connected();
    // The link went down without being asked to (refused, dropped, dead).
    void connectionLost();

private:
    friend class RealtimeChannel;
    // Hands frames over as the socket would, without one: the fuzz target of the frame readers.
    friend class RealtimeFrameFeed;

    QString nextRef();
    bool push(const Json &frame);
    void ensureOpen();

    void open();
    void onOpened();
    void onClosed(QWebSocket *socket);
    void onText(const QString &text);
    void onHeartbeatTick();
    void dropLink(const QString &why);
    void closeSocket();
    void scheduleReconnect();
    bool anyChannelWanted() const;
    // Never log the address: its query carries the key.
    QString scrubbed(QString text) const;

    QString m_url;
    QString m_key;
    QWebSocket *m_socket = nullptr;
    std::vector<std::unique_ptr<RealtimeChannel>> m_channels;
    quint64 m_ref = 0;
    QString m_pendingHeartbeat;
    QTimer m_heartbeat;
    QTimer m_reconnect;
    QTimer m_openTimeout;
    int m_reconnectTries = 0;
};
