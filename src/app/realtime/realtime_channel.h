#pragma once

#include "core/json_read.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

class RealtimeClient;

// One Phoenix channel ("realtime:" + name) on the client's socket. Handlers get the broadcast's
// message: the object with its "type", "event" and "payload" keys.
class RealtimeChannel : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const Json &message)>;
    enum class State { closed, joining, joined, errored };

    QString name() const { return m_name; }
    QString topic() const { return QStringLiteral("realtime:") + m_name; }
    State state() const { return m_state; }

    // Registers a handler for broadcasts of that event name.
    RealtimeChannel &on(const QString &event, Handler handler);
    // Joins now, or as soon as the socket is open; stays joined across drops until removed.
    void subscribe();

    static constexpr std::chrono::seconds kJoinTimeout{10};

signals:
    void joined();
    // Joined again after having been joined once: what was broadcast meanwhile is lost.
    void rejoined();

private:
    friend class RealtimeClient;
    // Hands frames over as the socket would, without one: the fuzz target of the frame readers.
    friend class RealtimeFrameFeed;
    RealtimeChannel(RealtimeClient *client, QString name);

    bool wanted() const { return m_wanted; }
    void sendJoin();
    void leave();
    void onSocketOpen();
    void onSocketLost();
    // Takes the frame over: its payload moves on to the handlers, never copied.
    void onFrame(Json frame);
    void onJoinReply(const Json &payload);
    void onBroadcast(const Json &payload);
    void retryJoin(const QString &why);

    RealtimeClient *m_client;
    QString m_name;
    State m_state = State::closed;
    bool m_wanted = false;
    bool m_everJoined = false;
    QString m_joinRef;
    QTimer m_joinTimeout;
    QTimer m_rejoin;
    int m_rejoinTries = 0;
    std::map<QString, std::vector<Handler>> m_handlers;
};
