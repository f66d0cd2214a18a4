#pragma once

#include "core/json_read.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

struct HttpResponse {
    int status = 0;
    QByteArray body;
    // The decoded body; null when the body is not JSON.
    Json json;
    bool isJson = false;

    // "message" of a JSON object body, or empty.
    QString message() const;
};

// Query strings and form bodies: decoded key/value pairs, in order. BaseService encodes them.
using QueryItems = QList<QPair<QString, QString>>;

// Base of every HTTP client: base address, JSON headers, the bearer rule fixed at construction.
// Any HTTP status is a completed response; only the link failing throws (TransportError), also
// when it fails after the status line arrived or outlives the whole-transfer deadline. A body
// over the answer limit or nested too deep throws JsonParseError.
// A call that carries a bearer never follows a redirect: the 3xx comes back as the answer, so
// the token cannot be taken to another host. Other calls follow redirects on their own origin
// only; one to another host fails as a transfer error.
class BaseService
{
public:
    explicit BaseService(std::optional<QString> baseUrl = std::nullopt, bool addBearer = true);
    virtual ~BaseService() = default;

    QUrl baseUrl() const { return m_baseUrl; }
    bool hasBearer() const;

    // "k=v&k2=v2" with every key and value percent-encoded as UTF-8: only letters, digits and
    // "-._~" stay as they are, so "+", "&", "=", "%", "#" and spaces survive any standard decoder.
    static QByteArray encodeQuery(const QueryItems &items);

protected:
    QCoro::Task<HttpResponse> get(QString path, QueryItems query = {});
    QCoro::Task<HttpResponse> post(QString path, std::optional<Json> body = std::nullopt, QueryItems query = {});
    QCoro::Task<HttpResponse> put(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> patch(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> del(QString path, std::optional<Json> body = std::nullopt);
    // application/x-www-form-urlencoded body.
    QCoro::Task<HttpResponse> postForm(QString path, QueryItems form);
    // multipart/form-data body, sent with POST; the manager writes the boundary into the content type.
    QCoro::Task<HttpResponse> postMultipart(QString path, std::unique_ptr<QHttpMultiPart> form);
    QCoro::Task<HttpResponse> send(QByteArray verb, QString path, QueryItems query, std::optional<QByteArray> body,
                                   QByteArray contentType);

    // Throws defaultException with the body's message unless the status is a success one.
    static void expectStatus(const HttpResponse &response, int success, int alsoSuccess = -1);
    // The "data" member of an object body, or the body itself.
    static const Json &dataOf(const HttpResponse &response);

    void setHeader(const QByteArray &name, const QByteArray &value);

private:
    // Bodies up to this size are parsed where they arrive; larger ones on a worker thread, so the
    // interface thread (and the order intake on it) never waits for a big catalog or report.
    static constexpr qsizetype kInlineParseBytes = 256 * 1024;

    QNetworkRequest buildRequest(const QUrl &url, bool withContentType) const;
    static QCoro::Task<HttpResponse> finish(QNetworkReply *reply, QByteArray verb, QUrl url);
    QUrl resolve(const QString &path, const QueryItems &query) const;

    QUrl m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
