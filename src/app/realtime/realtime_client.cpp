#include "realtime_client.h"

RealtimeClient &RealtimeClient::instance()
{
    static RealtimeClient client;
    return client;
}

void RealtimeClient::initialize(const QString &url, const QString &key)
{
    m_url = url;
    m_key = key;
}
