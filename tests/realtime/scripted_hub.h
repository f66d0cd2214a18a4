#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

// A Phoenix hub for the tests that misbehave on purpose: it records every frame a client sends,
// and answers joins and heartbeats only as told.
class ScriptedHub : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;
    enum class JoinAnswer { ok, error, never };

    struct Frame {
        int connection; // 1 for the first socket taken, 2 for the next...
        QString text;   // the bytes as sent
        Json json;      // parsed, or discarded when not JSON
    };

    explicit ScriptedHub(QObject *parent = nullptr);
    ~ScriptedHub() override;

    bool listen(quint16 port = 0);
    void stop(); // stops listening and drops every socket
    quint16 port() const { return m_port; }
    // The realtime base address the client is given (".../realtime/v1").
    QString baseUrl() const;

    JoinAnswer joinAnswer = JoinAnswer::ok;
    // Heartbeats on sockets numbered up to this one go unanswered (a dead link).
    int silentUpTo = 0;

    const std::vector<Frame> &frames() const { return m_frames; }
    std::vector<Frame> framesWithEvent(const std::string &event) const;
    QList<QUrl> requestUrls() const { return m_urls; }
    int openSockets() const;
    int socketsTaken() const { return m_urls.size(); }

    // Sends raw text on the newest socket.
    void sendText(const QString &text);
    void send(const Json &frame) { sendText(QString::fromStdString(frame.dump())); }
    // A broadcast as the service sends it to members of the topic.
    void broadcast(const std::string &topic, const Json &message);
    void closeNewest();

private:
    void onNewConnection();
    void onText(int connection, QWebSocket *socket, const QString &text);

    QWebSocketServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    std::vector<Frame> m_frames;
    QList<QUrl> m_urls;
    std::map<std::string, Json> m_joinRefs; // topic -> join_ref of the newest join
};
