#pragma once

#include "http_types.h"

#include <QObject>
#include <QPointer>
#include <QWebSocket>

#include <map>
#include <memory>
#include <vector>

// The realtime service: Phoenix channel frames over WebSocket (join, heartbeat, leave) and
// broadcasts to whoever joined a topic. Nothing is stored: a broadcast to nobody is gone.
class PhoenixHub : public QObject
{
    Q_OBJECT

public:
    explicit PhoenixHub(QObject *parent = nullptr);
    ~PhoenixHub() override;

    void accept(std::unique_ptr<QWebSocket> socket);
    // Sends {"type":"broadcast","event":event,"payload":payload} to every member of the topic.
    int broadcast(const std::string &topic, const std::string &event, const Json &payload);
    // Sends the text as it is, unread, to every member of the topic: frames no real service
    // would build (hostile nesting, huge payloads) for the client's tests.
    int sendRaw(const std::string &topic, const QString &text);
    int closeAll();
    Json describe() const; // connections and their topics, for the control endpoints

signals:
    // A client joined a topic: someone is listening from now on.
    void joined(const QString &topic);

private:
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        std::map<std::string, Json> topics; // topic -> join_ref
    };
    void onText(QWebSocket *socket, const QString &text);
    void reply(QWebSocket *socket, const Json &frame, const std::string &status, const Json &response);
    Connection *find(QWebSocket *socket);
    void drop(QWebSocket *socket);

    std::vector<std::unique_ptr<Connection>> m_connections;
};
