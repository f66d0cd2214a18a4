#pragma once

#include <QObject>

// What the window's close button does: on the home page the program keeps running in the tray;
// anywhere else it ends.
class WindowEventHandler : public QObject
{
    Q_OBJECT
public:
    // Single assignment: a second creation is an error.
    static WindowEventHandler *create();
    static WindowEventHandler *instance();

    void onWindowClose();

private:
    WindowEventHandler() = default;
};
