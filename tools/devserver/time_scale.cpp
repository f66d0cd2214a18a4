/*
 * Multiplies delays by one process-wide factor; changing it does not touch timers already started.
 */
#include "time_scale.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
double g_factor = 1.0;
}

void TimeScale::set(double factor)
{
    g_factor = factor > 0 ? factor : 1.0;
}

double TimeScale::factor()
{
    return g_factor;
}

int TimeScale::ms(double milliseconds)
{
    // With factor 0.1, 2500 becomes 250. The cap is 24 hours.
    return static_cast<int>(std::clamp(std::lround(milliseconds * g_factor), 0L, 24L * 3600 * 1000));
}

void TimeScale::after(double milliseconds, QObject *context, std::function<void()> action)
{
    QTimer::singleShot(ms(milliseconds), context, std::move(action));
}
