#include "window_event_handler.h"

#include "repositories/global_state.h"
#include "window_controller.h"

#include <stdexcept>

namespace {
WindowEventHandler *g_handler = nullptr;
}

WindowEventHandler *WindowEventHandler::create()
{
    if (g_handler)
        throw std::logic_error("WindowEventHandler já foi criado");
    g_handler = new WindowEventHandler();
    QObject::connect(&WindowController::instance(), &WindowController::closeRequested, g_handler,
                     &WindowEventHandler::onWindowClose);
    return g_handler;
}

WindowEventHandler *WindowEventHandler::instance() { return g_handler; }

void WindowEventHandler::onWindowClose()
{
    auto &window = WindowController::instance();
    if (!homeScreenActive()) {
        window.quit();
        return;
    }
    if (!window.window())
        return;
    // Without a tray the hidden window could never be found again: minimise instead.
    if (window.hasTray())
        window.window()->hide();
    else
        window.window()->showMinimized();
}
