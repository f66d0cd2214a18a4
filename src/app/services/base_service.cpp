/*
 * Builds, sends and finishes HTTP requests for the clients derived from this class. The verb
 * helpers and postForm go through send(), and postMultipart builds its own request; both ways end
 * in finish(), which waits, applies the size and time limits and parses the body. A status such as
 * 404 comes back as a normal response, and callers turn it into an error with expectStatus. The
 * headers are kept in m_headers from construction on and copied into new requests.
 */
#include "base_service.h"

#include "core/bounded_json.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "network_access.h"
#include "core/log.h"
#include "repositories/global_state.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QtConcurrentRun>

// Checks the type at each step, so a body such as [] or {"message": 5} gives an empty text instead
// of a JSON type error.
QString HttpResponse::message() const
{
    if (!json.is_object())
        return {};
    const auto it = json.find("message");
    if (it == json.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

BaseService::BaseService(std::optional<QString> baseUrl, bool addBearer)
    : m_baseUrl(baseUrl.value_or(BuildSettings::backendUrl()))
{
    m_headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    m_headers.append({QByteArrayLiteral("accept"), QByteArrayLiteral("application/json")});
    if (addBearer) {
        // The token is copied once, here. A client built before the sign-in has no bearer, and one
        // built earlier keeps its old token when the user's token changes.
        const auto &user = currentUser().value();
        if (user && user->authenticated)
            m_headers.append({QByteArrayLiteral("authorization"), "Bearer " + user->apiToken.value_or(QString()).toUtf8()});
    }
}

// Compares the exact lower-case name. That works because the constructor and setHeader add names
// in lower case only.
bool BaseService::hasBearer() const
{
    for (const auto &[name, value] : m_headers) {
        if (name == "authorization")
            return true;
    }
    return false;
}

// Replaces a header whatever the case of its name, or adds it in lower case, the form hasBearer
// and buildRequest look for. Setting "Content-Type" changes the existing "content-type" entry
// instead of adding a second one.
void BaseService::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name.toLower(), value});
}

// The pairs ("a b", "1+1") and ("c", "") become "a%20b=1%2B1&c=". Even an empty key writes "=", so
// `out` is non-empty after the first pair and the separators come out right.
QByteArray BaseService::encodeQuery(const QueryItems &items)
{
    QByteArray out;
    for (const auto &[key, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += key.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
    }
    return out;
}

QUrl BaseService::resolve(const QString &path, const QueryItems &query) const
{
    // URL resolution drops whatever follows the last slash of the base path. With base path "/api"
    // and path "users" the result is "/api/users"; without the added slash it would be "/users". A
    // path that starts with "/" replaces the base path altogether.
    QUrl base = m_baseUrl;
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    QUrl url = base.resolved(QUrl(path));
    // The text is already percent-encoded, so it is handed over in strict mode. An empty list
    // leaves a query written in `path` in place; a non-empty one replaces it.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    return url;
}

QNetworkRequest BaseService::buildRequest(const QUrl &url, bool withContentType) const
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : m_headers) {
        if (!withContentType && name == "content-type")
            continue;
        request.setRawHeader(name, value);
    }
    // This limit is on inactivity: a server that keeps sending a few bytes never reaches it. The
    // deadline in finish() bounds the transfer as a whole.
    request.setTransferTimeout(BuildSettings::httpTimeoutMs());
    // Qt carries raw headers across origins when it follows a redirect, the bearer included; a
    // 307/308 carries the body too, and bodies hold passwords, the iFood client secret and
    // refresh tokens. Bearer calls follow nothing; the others stay on their own origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         hasBearer() ? QNetworkRequest::ManualRedirectPolicy : QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

namespace {
struct ParsedBody {
    Json json;
    bool isJson = false;
    // Set when the body is over the limits.
    std::optional<JsonParseError> refused;
};

// Behind a pointer: the future hands its result out by copy, and a copy of a big tree is the
// very work the worker thread is there to keep off the interface thread.
std::shared_ptr<ParsedBody> parseBody(const QByteArray &body)
{
    auto parsed = std::make_shared<ParsedBody>();
    try {
        // A body over the limits throws, while text that is not JSON comes back as a discarded
        // value. The exception is kept in the result, so finish() throws the same error whether
        // the parse ran inline or on a worker.
        parsed->json = BoundedJson::parse(body, BoundedJson::kAnswerMaxBytes, "resposta");
    } catch (const JsonParseError &error) {
        parsed->refused = error;
        return parsed;
    }
    parsed->isJson = !parsed->json.is_discarded();
    // A discarded value is replaced by null, so readers of the response meet an ordinary JSON
    // value.
    if (!parsed->isJson)
        parsed->json = nullptr;
    return parsed;
}
} // namespace

// Waits for the reply and turns it into a response or an exception. The caller owns the reply and
// must keep it alive until this task ends.
QCoro::Task<HttpResponse> BaseService::finish(QNetworkReply *reply, QByteArray verb, QUrl url)
{
    struct Watch {
        bool pastDeadline = false;
        bool tooBig = false;
    };
    // Shared with the lambdas below, which belong to the reply's connections and can outlive this
    // coroutine's frame.
    const auto watch = std::make_shared<Watch>();
    // Owned by the reply: abort() finishes the reply at once, this coroutine resumes inside the
    // timer's own signal and must not destroy it there.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, watch] {
        watch->pastDeadline = true;
        reply->abort();
    });
    // Refused as soon as the announced or received size passes the limit, before it is all held.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, watch](qint64 received, qint64 total) {
        // `total` is -1 while the size is unknown, so the larger of the two is then what has
        // arrived. The flag is set before abort(), because abort() finishes the reply at once and
        // the code after the wait reads it.
        if (!watch->tooBig && std::max(received, total) > qint64(BoundedJson::kAnswerMaxBytes)) {
            watch->tooBig = true;
            reply->abort();
        }
    });
    deadline->start(BuildSettings::httpDeadlineMs());
    if (!reply->isFinished())
        co_await reply;
    // The reply lives on while a worker parses a large body, and a running timer could still abort
    // it then.
    deadline->stop();

    const QString where = QString::fromLatin1(verb) + QLatin1Char(' ') + url.toString(QUrl::RemoveQuery);
    // Both limits end in abort(), which also makes the reply look like a failed transfer. They are
    // tested first so that the error names the real cause.
    if (watch->tooBig) {
        qCInfo(lcHttp).noquote() << where << "recusada: resposta acima do limite";
        throw JsonParseError(QStringLiteral("resposta"), QStringLiteral("acima do limite de %1 bytes")
                                                             .arg(qulonglong(BoundedJson::kAnswerMaxBytes)));
    }
    if (watch->pastDeadline) {
        qCInfo(lcHttp).noquote() << where << "falhou: prazo total esgotado";
        throw TransportError(QStringLiteral("Transfer deadline of %1 ms exceeded").arg(BuildSettings::httpDeadlineMs()),
                             QStringLiteral("O servidor demorou demais para responder."));
    }
    // A reset or time-out after the headers leaves a status and a cut body: still a failure.
    if (failedInTransport(*reply)) {
        qCInfo(lcHttp).noquote() << where << "falhou:" << reply->errorString();
        throw transportErrorOf(*reply);
    }

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // 262144 bytes are still parsed here, 262145 go to a worker. The lambda holds its own
    // QByteArray, which shares the data without copying it and keeps it alive on the other thread.
    std::shared_ptr<ParsedBody> parsed;
    if (response.body.size() <= kInlineParseBytes)
        parsed = parseBody(response.body);
    else
        parsed = co_await QtConcurrent::run([body = response.body] { return parseBody(body); });
    // Applies whatever the status: an error answer with a body over the limits throws too, and its
    // status is only logged.
    if (parsed->refused) {
        qCInfo(lcHttp).noquote() << where << "->" << response.status << "recusada:" << parsed->refused->problem;
        throw *parsed->refused;
    }
    response.json = std::move(parsed->json);
    response.isJson = parsed->isJson;
    qCDebug(lcHttp).noquote() << where << "->" << response.status;
    co_return response;
}

QCoro::Task<HttpResponse> BaseService::send(QByteArray verb, QString path, QueryItems query,
                                            std::optional<QByteArray> body, QByteArray contentType)
{
    const QUrl url = resolve(path, query);
    QNetworkRequest request = buildRequest(url, true);
    // Replaces the JSON content type for this request only; m_headers stays as it is.
    if (!contentType.isEmpty())
        request.setRawHeader("content-type", contentType);

    // No body and an empty body are different calls: nullopt sends none, an empty QByteArray sends
    // one of zero length.
    ReplyPtr reply(body ? sharedNetworkAccess().sendCustomRequest(request, verb, *body)
                        : sharedNetworkAccess().sendCustomRequest(request, verb));
    // Awaited here instead of handing the task on, because `reply` lives in this frame and would
    // be destroyed on return.
    co_return co_await finish(reply.get(), std::move(verb), url);
}

QCoro::Task<HttpResponse> BaseService::postMultipart(QString path, std::unique_ptr<QHttpMultiPart> form)
{
    const QUrl url = resolve(path, {});
    // Without a content type of ours the manager sets multipart/form-data with its boundary.
    const QNetworkRequest request = buildRequest(url, false);
    ReplyPtr reply(sharedNetworkAccess().post(request, form.get()));
    // The reply reads the parts while it sends them; it owns them from here on.
    form.release()->setParent(reply.get());
    co_return co_await finish(reply.get(), QByteArrayLiteral("POST"), url);
}

// Not a coroutine itself: it hands on the task of send(), into which the arguments are moved, so
// nothing has to outlive this call.
QCoro::Task<HttpResponse> BaseService::get(QString path, QueryItems query)
{
    return send("GET", std::move(path), std::move(query), std::nullopt, {});
}

namespace {
// Keeps "no body" apart from a JSON null, which is encoded as the four characters null.
std::optional<QByteArray> encode(const std::optional<Json> &body)
{
    if (!body)
        return std::nullopt;
    return QByteArray::fromStdString(body->dump());
}
} // namespace

QCoro::Task<HttpResponse> BaseService::post(QString path, std::optional<Json> body, QueryItems query)
{
    // A missing body becomes an empty one here, as in put and patch; del passes nullopt on and
    // sends none.
    return send("POST", std::move(path), std::move(query), encode(body).value_or(QByteArray()), {});
}

QCoro::Task<HttpResponse> BaseService::put(QString path, std::optional<Json> body)
{
    return send("PUT", std::move(path), {}, encode(body).value_or(QByteArray()), {});
}

QCoro::Task<HttpResponse> BaseService::patch(QString path, std::optional<Json> body)
{
    return send("PATCH", std::move(path), {}, encode(body).value_or(QByteArray()), {});
}

QCoro::Task<HttpResponse> BaseService::del(QString path, std::optional<Json> body)
{
    return send("DELETE", std::move(path), {}, encode(body), {});
}

QCoro::Task<HttpResponse> BaseService::postForm(QString path, QueryItems form)
{
    return send("POST", std::move(path), {}, encodeQuery(form),
                QByteArrayLiteral("application/x-www-form-urlencoded"));
}

// The default -1 for alsoSuccess means there is no second success status. With 200 and 204 given,
// 204 passes and 201 throws, as does a 302 that a bearer call did not follow.
void BaseService::expectStatus(const HttpResponse &response, int success, int alsoSuccess)
{
    if (response.status == success || (alsoSuccess >= 0 && response.status == alsoSuccess))
        return;
    throw defaultException(response.message());
}

// The result refers into `response`, so it is valid only as long as that object lives. {"data":
// null} gives the null, not the whole body.
const Json &BaseService::dataOf(const HttpResponse &response)
{
    if (response.json.is_object() && response.json.contains("data"))
        return response.json.at("data");
    return response.json;
}
