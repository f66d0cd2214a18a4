#include "request_log.h"

#include <QDateTime>

int RequestLog::record(const HttpRequest &request)
{
    Json headers = Json::object();
    for (const auto &[key, value] : request.headers)
        headers[key.toLower().toStdString()] = value.toStdString();
    Json entry{
        {"seq", m_nextSeq},
        {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"method", request.method.toStdString()},
        {"path", request.path.toStdString()},
        {"query", request.query.toString(QUrl::FullyDecoded).toStdString()},
        {"headers", headers},
        {"body", request.body.toStdString()},
        {"json", request.json().value_or(Json())},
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
