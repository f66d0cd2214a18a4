#pragma once

#include <QCoroTask>
#include <QDBusVariant>
#include <QObject>
#include <chrono>

// Finds out, before anything is stored, whether the session's Secret Service can keep our
// texts in this run: it may be missing, may never answer, may have no keyring yet, or may hold
// a locked one. Asks the person at most once (to create or unlock the keyring), and not at all
// when they already said no.
class SecretServiceProbe
{
public:
    enum class Outcome {
        Ready,     // a default keyring, unlocked
        Absent,    // no Secret Service on the session bus
        Silent,    // the service did not answer in time
        Refused,   // no usable keyring and the person did not make or unlock one
        Waiting,   // the keyring's prompt is still up, unanswered
    };

    // `callTimeout` bounds each call to the service; `promptTimeout` bounds the wait for the
    // person's answer to the keyring's own prompt. With `mayAsk` false a locked or missing
    // keyring is Refused without a prompt.
    static QCoro::Task<Outcome> run(std::chrono::milliseconds callTimeout,
                                    std::chrono::milliseconds promptTimeout, bool mayAsk);
};

// Receives a keyring prompt's Completed signal (the bus delivers it to a slot by name).
class SecretPromptWatch : public QObject
{
    Q_OBJECT
public:
    bool dismissed = true;
signals:
    void done();
public slots:
    void onCompleted(bool wasDismissed, const QDBusVariant &)
    {
        dismissed = wasDismissed;
        emit done();
    }
};
