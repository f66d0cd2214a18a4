#pragma once

#include <QString>
#include <QUrl>

// The host's side of the two channels: the hand-over token and the launch-at-login switch.
class HostBridge
{
public:
    // First "auth_token" query item of the first address; empty when absent or malformed.
    static QString tokenFromAddress(const QString &address);

    void setInitialToken(const QString &token) { m_initialToken = token; }
    QString initialToken() const { return m_initialToken; }

    // Installs the handlers of "ridodor" and "launch_at_startup" on the host ends.
    void install();
    // A link arrived while running: keep it and tell the library.
    void deliverToken(const QString &token);

private:
    QString m_initialToken;
};
