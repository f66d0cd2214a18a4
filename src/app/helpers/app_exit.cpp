/*
 * Sends quit requests to one process-wide handler held in a function-local static, or to
 * QCoreApplication::quit() while that is empty.
 */
#include "app_exit.h"

#include <QCoreApplication>

namespace {
std::function<void()> &exitHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void AppExit::setHandler(std::function<void()> handler) { exitHandler() = std::move(handler); }

void AppExit::quit()
{
    if (exitHandler())
        exitHandler()();
    else
        QCoreApplication::quit();
}
