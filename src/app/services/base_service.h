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
// when it fails after the status line arrived.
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
    // Off for calls that carry a secret meant for one host: a redirect then comes back as the
    // 3xx answer instead of taking the headers elsewhere.
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }

private:
    QNetworkRequest buildRequest(const QUrl &url, bool withContentType) const;
    static HttpResponse readReply(QNetworkReply &reply, const QByteArray &verb, const QUrl &url);
    QUrl resolve(const QString &path, const QueryItems &query) const;

    QUrl m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_followRedirects = true;
};
