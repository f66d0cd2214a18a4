#pragma once

#include <QCoroTask>
#include <QStringList>

class QMainWindow;

namespace AppStartup {
// Argument that marks an instance drawing only the counter window's title bar.
inline constexpr const char *kTitleBarArgument = "--balcao-title-bar";

// The start-up sequence, each step after the previous one.
QCoro::Task<> run(QMainWindow *window, QStringList arguments);
void initSystemTray();
} // namespace AppStartup
