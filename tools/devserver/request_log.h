#pragma once

#include "http_types.h"

#include <deque>

// What the client sent, for tests to read back. It keeps headers and bodies whole (secrets
// included): it is only reachable through the control endpoints, never printed.
class RequestLog
{
public:
    int record(const HttpRequest &request); // returns the entry's sequence number
    void setStatus(int seq, int status);
    Json entries(const QString &pathPrefix, int afterSeq) const;
    void clear();

private:
    static constexpr size_t kLimit = 5000;
    std::deque<Json> m_entries;
    int m_nextSeq = 1;
};
