#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QHostAddress>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>

#include "url_encoded_form.h"

// A real HTTP server on loopback for client tests: records every request and answers from a script.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // as it came on the request line
        QString path;
        UrlEncodedForm query; // decoded as a standard server does; raw() keeps the bytes
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        // The body as a form; empty unless the content type says it is one.
        UrlEncodedForm form() const;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        // Never answer: the client's time-out has to fire.
        bool hang = false;
        // Announce the whole body, send this many bytes of it, then hang up.
        int cutAfter = -1;
        // Answer only after this many milliseconds.
        int delayMs = 0;
        // Send the body one byte at a time, this many milliseconds apart.
        int dripMs = 0;
        // More header lines ("Location" of a redirect...).
        QList<QPair<QByteArray, QByteArray>> headers = {};

        // A redirect to `location` with an empty body.
        static Response redirect(int status, const QString &location)
        {
            Response r{status, {}, {}};
            r.headers.append({"Location", location.toUtf8()});
            return r;
        }
    };
    using Handler = std::function<Response(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // On 127.0.0.1, or another loopback address (127.0.0.2 is another origin than 127.0.0.1).
    bool start(const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_server.serverPort(); }
    // http://ADDRESS:PORT + prefix
    QString url(const QString &prefix = QStringLiteral("/")) const;

    // Answers for METHOD path: queued answers are used once each, in order; the last one repeats.
    void on(const QByteArray &method, const QString &path, Response response);
    void onJson(const QByteArray &method, const QString &path, int status, const QByteArray &json);
    // Catch-all; used when no scripted answer matches.
    void setFallback(Handler handler) { m_fallback = std::move(handler); }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clear() { m_requests.clear(); }
    // Forgets the script and the log.
    void reset()
    {
        m_script.clear();
        m_requests.clear();
    }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    Response answer(const Request &request);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QList<Response>> m_script;
    Handler m_fallback;
    QList<Request> m_requests;
};
