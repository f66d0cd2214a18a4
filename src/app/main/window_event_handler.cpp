/*
 * Decides what follows when WindowController holds back a close: off the home screen the program
 * quits, on it the window is hidden or minimised. create() makes the one handler and connects it
 * to closeRequested, so nothing here reacts to a close before that call.
 */
#include "window_event_handler.h"

#include "repositories/global_state.h"
#include "window_controller.h"

#include <stdexcept>

namespace {
WindowEventHandler *g_windowHandler = nullptr;
}

WindowEventHandler *WindowEventHandler::create()
{
    if (g_windowHandler)
        throw std::logic_error("WindowEventHandler já foi criado");
    g_windowHandler = new WindowEventHandler();
    QObject::connect(&WindowController::instance(), &WindowController::closeRequested, g_windowHandler,
                     &WindowEventHandler::onWindowClose);
    return g_windowHandler;
}

WindowEventHandler *WindowEventHandler::instance() { return g_windowHandler; }

void WindowEventHandler::onWindowClose()
{
    auto &window = WindowController::instance();
    if (!homeScreenActive()) {
        window.quit();
        return;
    }
    // Checked after the quit branch, because quitting must work without a window too.
    if (!window.window())
        return;
    // Without a tray the hidden window could never be found again: minimise instead.
    if (window.hasTray())
        window.window()->hide();
    else
        window.window()->showMinimized();
}
