/*
 * Gives the services a shared network manager and one way of sorting failed replies.
 * failedInTransport separates broken connections from HTTP error answers, and transportErrorOf
 * then words the broken ones for the user.
 */
#include "network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

QNetworkAccessManager &sharedNetworkAccess()
{
    // A QNetworkAccessManager may only be used from its own thread, so each thread gets one, built
    // on first use.
    static thread_local std::unique_ptr<QNetworkAccessManager> manager;
    if (!manager)
        manager = std::make_unique<QNetworkAccessManager>();
    return *manager;
}

// Deletion waits for the event loop because the reply may still be emitting a signal when its
// owner lets go.
void ReplyDeleter::operator()(QNetworkReply *reply) const
{
    if (reply)
        reply->deleteLater();
}

// A 404 has a status and a content error, so it gives false; a connection cut halfway through a
// 200 has a status too, but gives true.
bool failedInTransport(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    // With a status line, Qt also reports 4xx/5xx as content (2xx codes) and server (4xx codes)
    // errors, and 400 as an invalid operation: those are answers. Link, proxy and protocol
    // breakdowns are not.
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure;
}

TransportError transportErrorOf(const QNetworkReply &reply)
{
    QString message;
    switch (reply.error()) {
    // An expired transfer time-out aborts the reply and surfaces as a cancellation, so both codes
    // share the message.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        message = QStringLiteral("O servidor demorou demais para responder.");
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        message = QStringLiteral("Não foi possível conectar ao servidor. Verifique sua conexão com a internet.");
        break;
    case QNetworkReply::SslHandshakeFailedError:
        message = QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor.");
        break;
    default:
        message = QStringLiteral("A conexão com o servidor foi interrompida. Tente novamente.");
        break;
    }
    // Qt's technical text goes first, the user's message second.
    return TransportError(reply.errorString(), message);
}
