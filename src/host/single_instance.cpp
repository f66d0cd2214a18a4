#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kInstanceReadTimeoutMs = 3000;

// The peer's user, from the kernel: the socket's file mode keeps others out, this makes sure.
bool instancePeerIsThisUser(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// A folder only this user can enter: not a link, the user's own, closed to group and others.
bool instanceFolderIsPrivate(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && instanceFolderIsPrivate(runtime))
        return runtime + QStringLiteral("/ridodor.sock");
    // A name in the shared temporary folder is anyone's to take first: a folder of our own instead.
    const QString folder = QDir::tempPath() + QStringLiteral("/ridodor-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!instanceFolderIsPrivate(folder))
        return {};
    return folder + QStringLiteral("/ridodor.sock");
}

bool SingleInstance::accepts(const QByteArray &message)
{
    if (message.isEmpty())
        return true;
    // The sender cuts at 4097 bytes, one over the limit: an address of 5000 letters arrives as
    // 4097 and is refused, not acted on cut short.
    if (message.size() > maxMessage)
        return false;
    return message.left(8).toLower() == "ridodor:";
}

bool SingleInstance::sendToRunning(const QString &address, int timeoutMs)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The link carries a sign-in token: it goes to our own program or to nobody.
    if (!instancePeerIsThisUser(&socket))
        return false;
    // One line: the address (or nothing), then wait for the other side's "ok".
    socket.write(address.trimmed().toUtf8().left(maxMessage + 1) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

SingleInstance::Listen SingleInstance::listen()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return Listen::failed;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return Listen::failed;
        // Our own program answering there is running; silence is a socket left by a crash, and a
        // stranger's socket is no program of ours: both are replaced.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500) && instancePeerIsThisUser(&probe))
            return Listen::otherRunning;
        probe.abort();
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return Listen::failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    return Listen::listening;
}

QString SingleInstance::listeningPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void SingleInstance::takeConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Connected before the user check, so a refused peer's socket is freed too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!instancePeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(kInstanceReadTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes that came before readyRead was connected would raise no signal here, so they are
        // read at once.
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    // readyRead can fire again after the line was taken; the mark keeps one connection to one
    // activation.
    if (socket->property("done").toBool())
        return;
    if (!socket->canReadLine()) {
        // The longest line the sender writes is 4097 bytes plus its newline. Up to 4097 without a
        // newline may still be completed; more cannot be, and the buffer must not keep growing.
        if (socket->bytesAvailable() > maxMessage + 1) {
            socket->setProperty("done", true);
            socket->abort();
        }
        return;
    }
    socket->setProperty("done", true);
    const QByteArray message = socket->readLine(maxMessage + 2).trimmed();
    // The "ok" means received, not accepted: it goes out before accepts() is asked, so the sender
    // ends the same way for a refused message.
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    if (accepts(message))
        emit activated(QString::fromUtf8(message));
}
