/*
 * Gathers each socket's bytes in its own buffer, logs every complete request and then looks up
 * what to send back: a scripted answer for the method and path first, then the fallback, then a
 * 404. Connections stay open unless an answer cuts them off, so one socket can carry several
 * requests. Everything runs from socket signals and timers, so the test must keep an event loop
 * turning, and start() has to succeed before url() gives a usable address.
 */
#include "fake_http_server.h"

#include <QTcpSocket>
#include <QTimer>

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // Sockets outlive our members otherwise, and their disconnected handler would touch them.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
    m_server.close();
}

// Port 0 lets the system pick a free port, which port() and url() then report.
bool FakeHttpServer::start(const QHostAddress &address) { return m_server.listen(address, 0); }

QString FakeHttpServer::url(const QString &prefix) const
{
    return QStringLiteral("http://%1:%2%3").arg(m_server.serverAddress().toString()).arg(port()).arg(prefix);
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, Response response)
{
    // The key looks like "GET /items"; answer() builds the same one from the decoded path, so
    // `path` must not carry a query string.
    m_script[QString::fromLatin1(method) + QLatin1Char(' ') + path].append(std::move(response));
}

void FakeHttpServer::onJson(const QByteArray &method, const QString &path, int status, const QByteArray &json)
{
    on(method, path, Response{status, json});
}

UrlEncodedForm FakeHttpServer::Request::form() const
{
    const QByteArray type = header("content-type").split(';').value(0).trimmed().toLower();
    if (type != "application/x-www-form-urlencoded")
        return {};
    return UrlEncodedForm::parse(body);
}

QList<FakeHttpServer::Request> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const auto &r : m_requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Deferred because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may hold part of a request or several, so whole requests come off the front and a
    // partial one waits for the next readyRead.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = start.value(0);
        request.target = start.value(1);
        const qsizetype mark = request.target.indexOf('?');
        // For "/a%20b?x=1" the path becomes "/a b" and the query is parsed from "x=1".
        request.path = QUrl::fromPercentEncoding(mark < 0 ? request.target : request.target.left(mark));
        request.query = UrlEncodedForm::parse(mark < 0 ? QByteArray() : request.target.mid(mark + 1));
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Repeated fields read as one list, as a standard server joins them.
            if (request.headers.contains(name))
                request.headers[name] += ", " + value;
            else
                request.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // The 4 is the separator after the headers: with headerEnd 100 and length 20, the request
        // is complete at 124 bytes. Until then nothing is removed, and the next read parses the
        // headers afresh.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);

        const Response response = answer(request);
        // The request is already logged here. The order of the checks matters: hang outranks
        // cutAfter, which outranks dripMs, and a dripped answer ignores delayMs.
        if (response.hang)
            continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
        // A 10-byte body with cutAfter 4 announces 10 bytes and delivers 4.
        if (response.cutAfter >= 0) {
            socket->write(out + response.body.left(response.cutAfter));
            socket->flush();
            // This can emit disconnected at once, and that handler removes the entry `buffer`
            // refers to, so the loop must end here.
            socket->disconnectFromHost();
            return;
        }
        if (response.dripMs > 0) {
            socket->write(out);
            // Owned by the socket: a client that gives up and closes stops the drip.
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket, drip, body = response.body, sent = qsizetype(0)]() mutable {
                if (sent < body.size())
                    socket->write(body.mid(sent++, 1));
                // The last byte stops the timer in the same tick; an empty body stops it at the
                // first.
                if (sent >= body.size())
                    drip->deleteLater();
            });
            drip->start(response.dripMs);
            continue;
        }
        if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, socket, [socket, bytes = out + response.body] { socket->write(bytes); });
            continue;
        }
        socket->write(out + response.body);
    }
}

FakeHttpServer::Response FakeHttpServer::answer(const Request &request)
{
    auto it = m_script.find(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    if (it != m_script.end() && !it->isEmpty()) {
        // Answers are taken off until one is left: A and B queued give A, B, B.
        if (it->size() > 1)
            return it->takeFirst();
        return it->first();
    }
    if (m_fallback)
        return m_fallback(request);
    return Response{404, R"({"message":"não encontrado"})"};
}
