#include "request_log.h"

#include "multipart_form.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {
// Decoded pairs as a list, so repeated keys and their order stay visible.
Json decodedPairs(const UrlEncodedForm &form)
{
    Json list = Json::array();
    for (const auto &[key, value] : form.items())
        list.push_back(Json::array({key.toStdString(), value.toStdString()}));
    return list;
}
} // namespace

int RequestLog::record(const HttpRequest &request)
{
    // The raw bytes and the decoded values side by side; a body of the wrong type decodes to null.
    Json json;
    Json form;
    try {
        json = request.json().value_or(Json());
    } catch (const UnsupportedMediaType &) {
    }
    Json files;
    if (request.contentType() == "application/x-www-form-urlencoded") {
        form = decodedPairs(request.form());
    } else if (request.contentType() == "multipart/form-data") {
        // Text fields as pairs, like a plain form (an empty field shows as ""); files by name,
        // size and digest, so a test can tell which picture went.
        QString error;
        if (const auto parts = MultipartForm::parse(request.body, MultipartForm::boundaryOf(request.header("content-type")), error)) {
            form = Json::array();
            files = Json::array();
            for (const MultipartForm::Part &part : *parts) {
                if (!part.filename) {
                    form.push_back(Json::array({part.name.toStdString(), QString::fromUtf8(part.data).toStdString()}));
                    continue;
                }
                files.push_back({{"name", part.name.toStdString()}, {"filename", part.filename->toStdString()},
                                 {"content_type", part.contentType.toStdString()}, {"size", part.data.size()},
                                 {"sha1", QCryptographicHash::hash(part.data, QCryptographicHash::Sha1).toHex().toStdString()}});
            }
        }
    }
    // JSON text must be valid UTF-8: bytes that are not (a picture in a form) are shown replaced.
    const QString bodyText = QString::fromUtf8(request.body);
    Json headers = Json::object();
    for (const auto &[key, value] : request.headers)
        headers[key.toLower().toStdString()] = value.toStdString();
    Json entry{
        {"seq", m_nextSeq},
        {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"method", request.method.toStdString()},
        {"path", request.path.toStdString()},
        {"query", request.query.raw().toStdString()},
        {"query_items", decodedPairs(request.query)},
        {"headers", headers},
        {"body", bodyText.toUtf8() == request.body ? request.body.toStdString() : bodyText.toStdString()},
        {"json", json},
        {"form", form},
        {"files", files},
        {"status", nullptr},
    };
    m_entries.push_back(std::move(entry));
    if (m_entries.size() > kLimit)
        m_entries.pop_front();
    return m_nextSeq++;
}

void RequestLog::setStatus(int seq, int status)
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if ((*it)["seq"] == seq) {
            (*it)["status"] = status;
            return;
        }
    }
}

Json RequestLog::entries(const QString &pathPrefix, int afterSeq) const
{
    Json list = Json::array();
    const std::string prefix = pathPrefix.toStdString();
    for (const Json &entry : m_entries) {
        if (entry["seq"].get<int>() <= afterSeq)
            continue;
        if (!prefix.empty() && entry["path"].get<std::string>().rfind(prefix, 0) != 0)
            continue;
        list.push_back(entry);
    }
    return list;
}

void RequestLog::clear()
{
    m_entries.clear();
}
