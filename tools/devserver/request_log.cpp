#include "request_log.h"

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
    if (request.contentType() == "application/x-www-form-urlencoded")
        form = decodedPairs(request.form());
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
        {"body", request.body.toStdString()},
        {"json", json},
        {"form", form},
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
