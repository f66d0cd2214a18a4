/*
 * Keeps a list of rules and answers a matching call with the failure its rule describes, using up
 * one of its calls each time.
 */
#include "failure_injector.h"

#include <algorithm>

void FailureInjector::add(const std::string &method, const std::string &pattern, int count,
                          int status, const Json &body, bool hang)
{
    m_rules.push_back({method, pattern, count, status, body, hang});
}

std::optional<HttpReply> FailureInjector::take(const QByteArray &method, const QString &path)
{
    const std::string p = path.toStdString();
    // The oldest matching rule wins; a later one for the same path waits until it is used up.
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (!it->method.empty() && QByteArray::fromStdString(it->method).toUpper() != method)
            continue;
        const bool prefix = !it->pattern.empty() && it->pattern.back() == '*';
        const bool hit = prefix ? p.rfind(it->pattern.substr(0, it->pattern.size() - 1), 0) == 0
                                : p == it->pattern;
        if (!hit)
            continue;
        HttpReply reply;
        if (it->hang) {
            reply.hang = true;
        } else if (it->body.is_null()) {
            reply = HttpReply::message(it->status, "Falha simulada pelo servidor de desenvolvimento.");
        } else {
            reply = HttpReply::json(it->status, it->body);
        }
        // The reply is already built, so the rule can go; returning at once avoids the invalid
        // iterator.
        if (--it->remaining <= 0)
            m_rules.erase(it);
        return reply;
    }
    return std::nullopt;
}

void FailureInjector::clear()
{
    m_rules.clear();
}
