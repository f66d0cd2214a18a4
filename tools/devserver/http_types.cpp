/*
 * Turns raw request data into typed values for the handlers and builds the replies they return.
 * Header lookup feeds the media type check, and that check guards both body parsers: json() and
 * form() throw UnsupportedMediaType before parsing a body of another type. Missing or malformed
 * values otherwise come back as empty strings or nullopt, so the caller chooses the status to
 * answer.
 */
#include "http_types.h"

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // Names match in any case and the first of repeated headers wins. A missing header and one
    // sent empty both give an empty array.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::string HttpRequest::param(const std::string &name) const
{
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

QString HttpRequest::queryValue(const QString &key) const
{
    return query.value(key);
}

QByteArray HttpRequest::contentType() const
{
    // "Application/JSON; charset=utf-8" becomes "application/json"; with no header the result is
    // empty.
    return header("content-type").split(';').value(0).trimmed().toLower();
}

std::string HttpRequest::bearer() const
{
    // Trimming comes first, so "Bearer " without a token shrinks to 6 bytes and fails the length
    // test. The scheme matches in any case, while the token keeps its own.
    const QByteArray value = header("authorization").trimmed();
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return {};
    return value.mid(7).trimmed().toStdString();
}

std::optional<Json> HttpRequest::json() const
{
    // This test precedes the type check, so a request without a body needs no content type.
    if (body.trimmed().isEmpty())
        return std::nullopt;
    if (contentType() != "application/json")
        throw UnsupportedMediaType("O corpo JSON precisa do tipo application/json.");
    // The final false turns off parser exceptions: bad input gives a discarded value instead of a
    // throw.
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

UrlEncodedForm HttpRequest::form() const
{
    if (contentType() != "application/x-www-form-urlencoded")
        throw UnsupportedMediaType("O formulário precisa do tipo application/x-www-form-urlencoded.");
    return UrlEncodedForm::parse(body);
}

HttpReply HttpReply::json(int status, const Json &body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

HttpReply HttpReply::message(int status, const std::string &text)
{
    return json(status, Json{{"message", text}});
}

HttpReply HttpReply::empty(int status)
{
    HttpReply reply;
    reply.status = status;
    // The member's default is JSON, so a reply without a body has to clear it.
    reply.contentType.clear();
    return reply;
}

HttpReply HttpReply::html(int status, const QByteArray &page)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page;
    return reply;
}

std::optional<std::string> jsonText(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return object[key].get<std::string>();
}

std::optional<long long> jsonInt(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return std::nullopt;
    const Json &value = object[key];
    if (value.is_number_integer())
        return value.get<long long>();
    // Numbers sent as text count too: "42" gives 42, while "4.5", "" or a value beyond long long
    // gives nullopt. So does a JSON 4.0, which is stored as a float.
    if (value.is_string()) {
        bool ok = false;
        const long long parsed = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<bool> jsonBool(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_boolean())
        return std::nullopt;
    return object[key].get<bool>();
}

QString reasonPhrase(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 409: return QStringLiteral("Conflict");
    case 413: return QStringLiteral("Payload Too Large");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 422: return QStringLiteral("Unprocessable Entity");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: return QStringLiteral("Status");
    }
}
