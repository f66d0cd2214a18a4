#pragma once

#include <functional>

class QObject;

// Every delay of the simulator goes through here, so tests and demos can shrink them all at once.
class TimeScale
{
public:
    static void set(double factor);
    static double factor();
    static int ms(double milliseconds); // scaled, at least 0
    static void after(double milliseconds, QObject *context, std::function<void()> action);
};
