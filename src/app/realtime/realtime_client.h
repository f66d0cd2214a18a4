#pragma once

#include <QString>

// The realtime service's address and public key; the connection itself opens with the intake.
class RealtimeClient
{
public:
    static RealtimeClient &instance();
    void initialize(const QString &url, const QString &key);
    bool isInitialized() const { return !m_url.isEmpty(); }
    QString url() const { return m_url; }
    QString key() const { return m_key; }

private:
    QString m_url;
    QString m_key;
};
