#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

#include <memory>
#include <nlohmann/json.hpp>

// The program's own document type: both sides of a test speak it.
#include "../../src/app/core/json_document.h"

// Starts ridodor-devserver on a free port for one test binary and speaks to it over real sockets.
class DevServerProcess
{
public:
    struct Response {
        int status = 0; // 0: no answer (time-out or transport error)
        QByteArray body;
        Json json;
        QByteArray header(const QByteArray &name) const;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    ~DevServerProcess();

    // Small time scale by default, so "a moment later" is a few milliseconds.
    bool start(const QStringList &extraArguments = {"--time-scale", "0.002"});
    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const;

    Response request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                     const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 5000);
    Response json(const QByteArray &method, const QString &path, const Json &body,
                  const QString &bearer = {});
    Response get(const QString &path, const QString &bearer = {});

    QString ownerToken(); // signs the demo owner in with e-mail and password
    // Polls and acknowledges the iFood work waiting for the demo store, as the app would; false
    // when the store has no iFood connection or the acknowledgement is refused.
    bool acknowledgeWaitingIfoodEvents();
    void reset();
    // The next password-reset code the devserver wrote to its console for that e-mail, as the
    // demo reads it; empty when none came in time.
    QString loggedResetCode(const QString &email, int timeoutMs = 5000);

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_console;
    qsizetype m_consoleRead = 0;
    quint16 m_port = 0;
};

// A Phoenix channel client written for the tests: frames in, frames out.
class PhoenixTestClient
{
public:
    PhoenixTestClient();
    bool open(const QUrl &url);
    void send(const std::string &topic, const std::string &event, const Json &payload);
    // Waits for a frame that matches, consuming it and everything before it.
    std::optional<Json> waitFor(const std::function<bool(const Json &)> &match, int timeoutMs = 3000);
    bool waitForDisconnect(int timeoutMs = 3000);
    int lastRef() const { return m_ref; }
    QWebSocket &socket() { return m_socket; }

private:
    QWebSocket m_socket;
    std::vector<Json> m_frames;
    int m_ref = 0;
};

QByteArray jsonBytes(const Json &value);

// QCOMPARE cannot take JSON values (its overloads trip nlohmann's conversions); this can.
#define JCOMPARE(actual, expected)                                                                 \
    do {                                                                                           \
        const Json jActual_ = (actual);                                                            \
        const Json jExpected_ = (expected);                                                        \
        QVERIFY2(jActual_ == jExpected_,                                                           \
                 qPrintable(QStringLiteral("%1: got %2, expected %3")                              \
                                .arg(QLatin1String(#actual), QString::fromStdString(jActual_.dump()), \
                                     QString::fromStdString(jExpected_.dump()))));                 \
    } while (false)
