#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QSystemTrayIcon>

// Window and tray facility: close prevention, show/focus, quitting. The close button only
// raises closeRequested while prevention is on; WindowEventHandler decides what it does.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static WindowController &instance();

    void attach(QWidget *window);
    QWidget *window() const { return m_window; }

    void setPreventClose(bool prevent) { m_preventClose = prevent; }
    bool preventClose() const { return m_preventClose; }

    void setTrayIcon(QSystemTrayIcon *tray) { m_tray = tray; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    bool hasTray() const;

    void showAndFocus();
    // Removes the tray icon, turns prevention off, destroys the window and ends the program (0).
    void quit();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QSystemTrayIcon> m_tray;
    bool m_preventClose = false;
};
