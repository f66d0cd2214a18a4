#pragma once

#include "http_types.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class PhoenixHub;

// Standing faults for long runs, unlike FailureInjector's "next N calls": backend calls fail in
// bursts, the realtime links drop on a period, and a share of the iFood polls fail. Periods are
// in real milliseconds, not scaled, so a test sets exactly the pace it wants.
class FaultSwitches : public QObject
{
    Q_OBJECT
public:
    explicit FaultSwitches(PhoenixHub *hub, QObject *parent = nullptr);

    // Members (all optional; an absent one is switched off): "backend_burst_period_ms" and
    // "backend_burst_length_ms" (every /api/ call fails with 503 during the first length of each
    // period), "realtime_drop_period_ms", "ifood_poll_failure_every" (N: every Nth iFood poll
    // fails with 503; 2 fails half). False with `error` set when a value does not fit.
    bool configure(const Json &body, std::string &error);
    void clear();
    Json describe() const;

    // The failing reply for this call, when a switch hits it.
    std::optional<HttpReply> take(const QByteArray &method, const QString &path);

private:
    PhoenixHub *m_hub;
    QElapsedTimer m_clock;
    QTimer m_drops;
    qint64 m_burstPeriod = 0;
    qint64 m_burstLength = 0;
    qint64 m_dropPeriod = 0;
    qint64 m_pollEvery = 0;
    qint64 m_polls = 0;
    Json m_counts = Json::object(); // what each switch did, for the test's report
};
