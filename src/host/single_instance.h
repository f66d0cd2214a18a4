#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running program per user. The first start listens on a local socket that only its user can
// reach; a later start hands its command-line address (or nothing) to it and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Larger messages are not addresses anyone meant to send.
    static constexpr qsizetype maxMessage = 4096;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path: in the user's private runtime folder when the session has one, else in
    // $TMPDIR/ridodor-<uid>/, made 0700 when missing. Empty when that folder is a link, someone
    // else's or open to others: the program then runs without the one-instance socket.
    static QString socketPath();

    // True when a running program of this user took the message (the caller then ends with 0).
    // A listener of another user is told nothing.
    static bool sendToRunning(const QString &address, int timeoutMs = 2000);
    enum class Listen { listening, otherRunning, failed };
    // Starts listening; a socket left by a program that crashed is replaced.
    Listen listen();
    QString listeningPath() const;

    // Whether a received message is acted on: empty (show the window) or a ridodor: address.
    static bool accepts(const QByteArray &message);

signals:
    // Another start asked to show the window; `address` is its link, empty when none.
    void activated(const QString &address);

private:
    void takeConnection();
    void readMessage(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};
