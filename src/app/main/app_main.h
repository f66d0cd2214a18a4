#pragma once

#include <QStringList>

class QMainWindow;

// Entry of the library: the host calls it once its window exists, then runs the event loop.
void ridodorAppMain(QMainWindow *window, const QStringList &arguments);
