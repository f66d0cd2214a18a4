#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// Every delay of the behaviour is written as it stands and goes through here, so tests and
// demos can shrink time with one factor.
namespace Timing {
double scale();
void setScale(double factor);
std::chrono::milliseconds scaled(std::chrono::milliseconds behaviourDelay);
} // namespace Timing

QCoro::Task<> sleepFor(std::chrono::milliseconds behaviourDelay);

// A repeating timer on the scaled clock; stops when destroyed.
class PeriodicTimer : public QObject
{
    Q_OBJECT
public:
    PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick, QObject *parent = nullptr);
    void cancel();
    bool isActive() const;

private:
    QTimer m_timer;
};

// "Now" for the whole program; tests pin it.
namespace AppClock {
QDateTime now();
void pin(const QDateTime &instant);
void unpin();
} // namespace AppClock
