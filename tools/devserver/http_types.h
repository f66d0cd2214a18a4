#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

// One request as the handlers see it: decoded once, independent of Qt's request type.
struct HttpRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::map<std::string, std::string> params; // path parameters filled by the router

    QByteArray header(const QByteArray &name) const;
    std::string param(const std::string &name) const;
    QString queryValue(const QString &key) const;
    // The bearer token of the authorization header, empty when none.
    std::string bearer() const;
    // The body as JSON; nullopt when it is not valid JSON.
    std::optional<Json> json() const;
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool hang = false; // never answer: the socket stays open until the client gives up

    static HttpReply json(int status, const Json &body);
    static HttpReply message(int status, const std::string &text);
    static HttpReply empty(int status);
    static HttpReply html(int status, const QByteArray &page);
};

// Small readers for request bodies; each returns nullopt when the member is absent or of another type.
std::optional<std::string> jsonText(const Json &object, const char *key);
std::optional<long long> jsonInt(const Json &object, const char *key);
std::optional<bool> jsonBool(const Json &object, const char *key);

QString reasonPhrase(int status);
