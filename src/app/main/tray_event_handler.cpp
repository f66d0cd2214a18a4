/*
 * Turns tray icon clicks and tray menu choices into calls on WindowController. create() builds the
 * one handler and wires it to the icon and to the menu the icon has at that moment, so the menu
 * must be set before create() runs. Each menu action carries its key in its data, and
 * onMenuItemClick matches on that key.
 */
#include "tray_event_handler.h"

#include "window_controller.h"

#include <QCursor>
#include <QMenu>
#include <stdexcept>

namespace {
TrayEventHandler *g_trayHandler = nullptr;
}

TrayEventHandler *TrayEventHandler::create(QSystemTrayIcon *tray)
{
    if (g_trayHandler)
        throw std::logic_error("TrayEventHandler já foi criado");
    g_trayHandler = new TrayEventHandler(tray);
    if (tray) {
        QObject::connect(tray, &QSystemTrayIcon::activated, g_trayHandler, &TrayEventHandler::onActivated);
        if (QMenu *menu = tray->contextMenu()) {
            QObject::connect(menu, &QMenu::triggered, g_trayHandler,
                             [](QAction *action) { g_trayHandler->onMenuItemClick(action->data().toString()); });
        }
    }
    return g_trayHandler;
}

TrayEventHandler *TrayEventHandler::instance() { return g_trayHandler; }

void TrayEventHandler::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        WindowController::instance().showAndFocus();
        break;
    case QSystemTrayIcon::Context:
        // Without the visibility check a menu that is already open would be popped up a second
        // time.
        if (m_tray && m_tray->contextMenu() && !m_tray->contextMenu()->isVisible())
            m_tray->contextMenu()->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

// Any key but these two does nothing, and so does an action without data, whose key is empty.
void TrayEventHandler::onMenuItemClick(const QString &key)
{
    if (key == QLatin1String("show_window"))
        WindowController::instance().showAndFocus();
    else if (key == QLatin1String("exit_app"))
        WindowController::instance().quit();
}
