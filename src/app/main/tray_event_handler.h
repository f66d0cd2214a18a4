#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QAction;

// Tray icon clicks and the tray menu ("Abrir Ridodor", "Fechar").
class TrayEventHandler : public QObject
{
    Q_OBJECT
public:
    // Single assignment: a second creation is an error.
    static TrayEventHandler *create(QSystemTrayIcon *tray);
    static TrayEventHandler *instance();

    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onMenuItemClick(const QString &key);

private:
    explicit TrayEventHandler(QSystemTrayIcon *tray) : m_tray(tray) {}
    QSystemTrayIcon *m_tray;
};
