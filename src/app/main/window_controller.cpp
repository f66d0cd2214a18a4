/*
 * Holds the attached window and the tray icon, and watches the window through an event filter.
 * While prevention is on, the filter swallows a close and emits closeRequested in its place.
 */
#include "window_controller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>

WindowController &WindowController::instance()
{
    // Allocated once and never deleted, so no destructor runs during static teardown.
    static auto *controller = new WindowController();
    return *controller;
}

void WindowController::attach(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool WindowController::hasTray() const { return m_tray && m_tray->isVisible(); }

bool WindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        emit closeRequested();
        // Returning true stops the event here, so the window's own close handling never runs.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WindowController::showAndFocus()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowController::quit()
{
    if (m_tray) {
        m_tray->hide();
        // Deferred, because quit() can be running inside a signal of the tray's own menu.
        m_tray->deleteLater();
    }
    m_preventClose = false;
    // We may be inside the window's own close event, where a nested close() is ignored.
    if (m_window)
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    QCoreApplication::exit(0);
}
