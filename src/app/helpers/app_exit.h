#pragma once

#include <functional>

// Ending the program from a page: the window layer installs how (tray icon off, window gone,
// exit code 0); pages only ask.
namespace AppExit {
void setHandler(std::function<void()> handler);
void quit();
} // namespace AppExit
