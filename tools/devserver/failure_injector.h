#pragma once

#include "http_types.h"

#include <vector>

// "The next N calls of this path fail": lets tests and demos see the client's retries and notices.
class FailureInjector
{
public:
    // pattern: an exact path, or a prefix when it ends with '*'; method empty means any.
    void add(const std::string &method, const std::string &pattern, int count, int status,
             const Json &body, bool hang);
    std::optional<HttpReply> take(const QByteArray &method, const QString &path);
    void clear();

private:
    struct Rule {
        std::string method;
        std::string pattern;
        int remaining;
        int status;
        Json body;
        bool hang;
    };
    std::vector<Rule> m_rules;
};
