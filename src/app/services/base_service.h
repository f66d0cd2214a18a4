#pragma once

#include "core/json_read.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

class QNetworkAccessManager;

struct HttpResponse {
    int status = 0;
    QByteArray body;
    // The decoded body; null when the body is not JSON.
    Json json;
    bool isJson = false;

    // "message" of a JSON object body, or empty.
    QString message() const;
};

// Base of every HTTP client: base address, JSON headers, the bearer rule fixed at construction.
// Any HTTP status is a completed response; only the network failing throws (TransportError).
class BaseService
{
public:
    explicit BaseService(std::optional<QString> baseUrl = std::nullopt, bool addBearer = true);
    virtual ~BaseService() = default;

    QUrl baseUrl() const { return m_baseUrl; }
    bool hasBearer() const;

protected:
    QCoro::Task<HttpResponse> get(QString path, QUrlQuery query = {});
    QCoro::Task<HttpResponse> post(QString path, std::optional<Json> body = std::nullopt, QUrlQuery query = {});
    QCoro::Task<HttpResponse> put(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> patch(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> del(QString path, std::optional<Json> body = std::nullopt);
    // application/x-www-form-urlencoded body.
    QCoro::Task<HttpResponse> postForm(QString path, QUrlQuery form);
    QCoro::Task<HttpResponse> send(QByteArray verb, QString path, QUrlQuery query, std::optional<QByteArray> body,
                                   QByteArray contentType);

    // Throws defaultException with the body's message unless the status is a success one.
    static void expectStatus(const HttpResponse &response, int success, int alsoSuccess = -1);
    // The "data" member of an object body, or the body itself.
    static const Json &dataOf(const HttpResponse &response);

    void setHeader(const QByteArray &name, const QByteArray &value);

private:
    QUrl resolve(const QString &path, const QUrlQuery &query) const;

    QUrl m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
