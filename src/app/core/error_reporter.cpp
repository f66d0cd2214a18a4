/*
 * Turns log messages and failures into Sentry envelopes and posts them. init() parses the DSN and,
 * the first time one is valid, hooks Qt's message handler and std::terminate; from then on log
 * messages are scrubbed and kept as breadcrumbs. captureError() has buildEnvelope() pack those
 * with the error, and send() either posts through the event loop or writes to a socket and waits.
 * All of them share one state object, of which g_crumbLock guards just the breadcrumbs.
 */
#include "error_reporter.h"

#include "json_read.h"
#include "log.h"

#include <QDateTime>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>
#include <exception>

namespace {
struct ReporterState {
    std::optional<ErrorReporter::Dsn> dsn;
    QString release;
    QStringList breadcrumbs;
    QtMessageHandler previousHandler = nullptr;
    // Belongs to the thread that first ran init() with a valid DSN; send() compares threads before
    // it uses it.
    QNetworkAccessManager *network = nullptr;
    bool reporting = false;
};

ReporterState &state()
{
    static ReporterState s;
    return s;
}

QMutex g_crumbLock;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    auto &s = state();
    {
        // The lock must end with this block: captureError() below reaches buildEnvelope(), which
        // takes the same non-recursive mutex, so a fatal message would deadlock.
        QMutexLocker lock(&g_crumbLock);
        s.breadcrumbs.append(ErrorReporter::scrub(message));
        if (s.breadcrumbs.size() > 30)
            s.breadcrumbs.removeFirst();
    }
    // Qt ends the process once the handler of a fatal message returns, so this report has to block
    // until it is out.
    if (type == QtFatalMsg && s.dsn)
        ErrorReporter::captureError(QStringLiteral("FatalError"), message, {}, true);
    if (s.previousHandler)
        s.previousHandler(type, context, message);
}

void onTerminate()
{
    QString text = QStringLiteral("terminate chamado");
    // Null when terminate was called with no exception in flight; the default text then stands, as
    // it does for a thrown type that is not a std::exception.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
        }
    }
    if (state().dsn)
        ErrorReporter::captureError(QStringLiteral("UncaughtException"), text, {}, true);
    std::abort();
}

} // namespace

std::optional<ErrorReporter::Dsn> ErrorReporter::parseDsn(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.userName().isEmpty() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    QString path = url.path();
    // The last path segment is the project and what precedes it is kept: "/12" becomes
    // "/api/12/envelope/" and "/sub/12" becomes "/sub/api/12/envelope/". An empty path or a
    // trailing slash leaves no project and gives none.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString project = path.mid(slash + 1);
    if (project.isEmpty())
        return std::nullopt;
    QUrl envelope = url;
    envelope.setUserInfo({});
    envelope.setPath(path.left(slash) + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    return Dsn{url.userName(), envelope, text.trimmed()};
}

void ErrorReporter::init(const QString &dsn, const QString &release)
{
    auto &s = state();
    s.release = release;
    // A later init() with an empty or bad DSN turns sending off, but the hooks stay installed and
    // breadcrumbs go on being collected.
    s.dsn = dsn.trimmed().isEmpty() ? std::nullopt : parseDsn(dsn);
    if (!dsn.trimmed().isEmpty() && !s.dsn)
        qCWarning(lcReport) << "Endereço de relatório de erros inválido; relatórios desligados";
    if (!s.dsn)
        return;
    if (!s.network)
        s.network = new QNetworkAccessManager();
    // Hook once only: a second install would return messageHandler itself as the previous handler,
    // and it would then call itself without end.
    if (!s.reporting) {
        s.previousHandler = qInstallMessageHandler(messageHandler);
        std::set_terminate(onTerminate);
        s.reporting = true;
    }
}

bool ErrorReporter::isEnabled() { return state().dsn.has_value(); }

QString ErrorReporter::scrub(QString text)
{
    static const QRegularExpression bearer(QStringLiteral(R"RX((?i)\b(bearer)\s+[A-Za-z0-9._~+/=|:-]+)RX"));
    // "code" counts only as a word of its own, so "code=12" is masked while "barcode=789" and
    // "error_code=5" stay readable.
    static const QRegularExpression keyed(QStringLiteral(
        R"RX((?i)("?(?:authorization|api_token|access_?token|refresh_?token|token|password(?:_confirmation)?|(?<![\w-])code|secret|client_?secret)"?\s*[:=]\s*)("[^"]*"|[^\s,;&}]+))RX"));
    // Bearer goes first. "Authorization: Bearer abc" becomes "Authorization: Bearer [oculto]", and
    // the second pass then masks the word "Bearer". The other way round, the second pass would
    // take "Bearer" as the whole value and leave "abc" in the text.
    text.replace(bearer, QStringLiteral("\\1 [oculto]"));
    text.replace(keyed, QStringLiteral("\\1\"[oculto]\""));
    return text;
}

QByteArray ErrorReporter::buildEnvelope(const QString &type, const QString &value, const QString &where)
{
    auto &s = state();
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();

    Json crumbs = Json::array();
    {
        QMutexLocker lock(&g_crumbLock);
        for (const auto &line : s.breadcrumbs)
            crumbs.push_back({{"message", line.toStdString()}, {"category", "log"}});
    }
    // The breadcrumbs were scrubbed when they were logged, so `value` is the one text masked here.
    Json event = {
        {"event_id", eventId.toStdString()},
        {"timestamp", now},
        {"platform", "native"},
        {"level", "error"},
        {"release", s.release.toStdString()},
        {"exception", {{"values", Json::array({{{"type", type.toStdString()}, {"value", scrub(value).toStdString()}}})}}},
        {"contexts", {{"os", {{"name", QSysInfo::prettyProductName().toStdString()}}},
                      {"thread", {{"current", QThread::currentThread()->objectName().toStdString()}}}}},
        {"breadcrumbs", {{"values", crumbs}}},
    };
    if (!where.isEmpty())
        event["tags"] = {{"where", where.toStdString()}};

    Json header = {{"event_id", eventId.toStdString()}, {"sent_at", now}};
    if (s.dsn)
        header["dsn"] = s.dsn->text.toStdString();
    // Dumped ahead of the item header, which must carry the payload's length in UTF-8 bytes, not
    // characters: "é" counts as two.
    const std::string eventBytes = event.dump();
    QByteArray out;
    out += QByteArray::fromStdString(header.dump()) + '\n';
    out += QByteArray::fromStdString(Json{{"type", "event"}, {"length", eventBytes.size()}}.dump()) + '\n';
    out += QByteArray::fromStdString(eventBytes) + '\n';
    return out;
}

void ErrorReporter::captureError(const QString &type, const QString &value, const QString &where, bool fatal)
{
    // send() reads the DSN without checking it, so this test has to come first.
    if (!state().dsn)
        return;
    send(buildEnvelope(type, value, where), fatal);
}

void ErrorReporter::send(const QByteArray &envelope, bool blocking)
{
    auto &s = state();
    const QUrl url = s.dsn->envelopeUrl;
    const QByteArray auth = "Sentry sentry_version=7, sentry_key=" + s.dsn->publicKey.toUtf8()
        + ", sentry_client=ridodor/" + s.release.toUtf8();
    // A QNetworkAccessManager may be used only from its own thread, so a call from another thread
    // takes the socket path below even when it is not fatal.
    if (!blocking && s.network && QThread::currentThread() == s.network->thread()) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
        request.setRawHeader("X-Sentry-Auth", auth);
        request.setTransferTimeout(10000);
        QNetworkReply *reply = s.network->post(request, envelope);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return;
    }
    // No event loop is needed from here on. Connecting, writing and waiting for the answer may
    // each take up to 3 s, so a dead server holds the caller for about 9 s at most; a failed
    // connection drops the report silently.
    std::unique_ptr<QTcpSocket> socket;
    if (url.scheme() == QLatin1String("https")) {
        auto ssl = std::make_unique<QSslSocket>();
        ssl->connectToHostEncrypted(url.host(), url.port(443));
        if (!ssl->waitForEncrypted(3000))
            return;
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(url.host(), url.port(80));
        if (!socket->waitForConnected(3000))
            return;
    }
    QByteArray request = "POST " + url.path(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\nHost: " + url.host().toUtf8()
        + "\r\nContent-Type: application/x-sentry-envelope\r\nX-Sentry-Auth: " + auth
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(envelope.size()) + "\r\n\r\n" + envelope;
    socket->write(request);
    socket->waitForBytesWritten(3000);
    // The answer is not read. Waiting for its first bytes keeps the socket from being destroyed
    // while the request is still on its way.
    socket->waitForReadyRead(3000);
}
