#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include "url_encoded_form.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

// The program's own document type: both sides of a test speak it.
#include "../../src/app/core/json_document.h"

// One request as the handlers see it: decoded once, independent of Qt's request type.
// A body whose content type does not match what the endpoint reads: answered 415.
class UnsupportedMediaType : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    QByteArray method;
    QString path;
    UrlEncodedForm query; // decoded as a standard server does; raw() keeps the bytes
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::map<std::string, std::string> params; // path parameters filled by the router

    QByteArray header(const QByteArray &name) const;
    std::string param(const std::string &name) const;
    QString queryValue(const QString &key) const;
    // The bearer token of the authorization header, empty when none.
    std::string bearer() const;
    // The media type of the body, lower case, without parameters.
    QByteArray contentType() const;
    // The body as JSON; nullopt when empty or not valid JSON. Throws UnsupportedMediaType when a
    // body comes with another content type than application/json.
    std::optional<Json> json() const;
    // The body as an application/x-www-form-urlencoded form; throws UnsupportedMediaType when
    // the content type says otherwise.
    UrlEncodedForm form() const;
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
