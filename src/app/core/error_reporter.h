#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

// A small client of the error-report service (Sentry envelopes). An empty DSN turns it off.
class ErrorReporter
{
public:
    struct Dsn {
        QString publicKey;
        QUrl envelopeUrl;
        QString text;
    };
    static std::optional<Dsn> parseDsn(const QString &dsn);

    // Starts reporting: fatal Qt messages, exceptions that escape the event loop, and whatever
    // runDetached did not expect. Log records are kept as breadcrumbs.
    static void init(const QString &dsn, const QString &release);
    static bool isEnabled();

    // Sends one error event; returns at once. No picture of the window goes with it: the board
    // and an open order show customers' names, phones, addresses and CPF.
    // A fatal error is sent at once, without the event loop: the process ends right after.
    static void captureError(const QString &type, const QString &value, const QString &where = {},
                             bool fatal = false);

    // Builds the envelope bytes; public so tests can read what would be sent.
    static QByteArray buildEnvelope(const QString &type, const QString &value, const QString &where);

    // Masks bearer tokens, passwords and other secrets in a text.
    static QString scrub(QString text);

private:
    static void send(const QByteArray &envelope, bool blocking);
    static void onFatal(const QString &message);
};
