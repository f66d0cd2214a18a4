/*
 * Scales delays by one factor and tells the time. sleepFor() and PeriodicTimer both go through
 * Timing::scaled(); AppClock stands apart and is not scaled.
 */
#include "timing.h"

#include "build_settings.h"

#include <QCoroTimer>
#include <cmath>

namespace {
std::optional<double> g_scale;
std::optional<QDateTime> g_pinned;
} // namespace

namespace Timing {
double scale()
{
    // Read from the settings once and kept: a later override of RIDODOR_TIME_SCALE has no effect
    // here, setScale() does.
    if (!g_scale)
        g_scale = BuildSettings::timeScale();
    return *g_scale;
}

void setScale(double factor) { g_scale = factor > 0 ? factor : 1.0; }

std::chrono::milliseconds scaled(std::chrono::milliseconds behaviourDelay)
{
    const double ms = static_cast<double>(behaviourDelay.count()) * scale();
    // A positive delay never shrinks to nothing: 20 ms at 0.01 is 0.2, rounds to 0 and is raised
    // to 1, so a periodic timer cannot spin. Zero stays 0.
    return std::chrono::milliseconds(std::max<qint64>(ms > 0 ? 1 : 0, std::llround(ms)));
}
} // namespace Timing

QCoro::Task<> sleepFor(std::chrono::milliseconds behaviourDelay)
{
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a "wait at least" (the gap between copies) must not.
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(Timing::scaled(behaviourDelay));
    co_await timer;
}

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick, QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, std::move(tick));
    m_timer.start(Timing::scaled(period));
}

void PeriodicTimer::cancel() { m_timer.stop(); }
bool PeriodicTimer::isActive() const { return m_timer.isActive(); }

namespace AppClock {
QDateTime now() { return g_pinned ? *g_pinned : QDateTime::currentDateTime(); }
void pin(const QDateTime &instant) { g_pinned = instant; }
void unpin() { g_pinned.reset(); }
} // namespace AppClock
