#pragma once

#include <QString>

class QWidget;

// The modal loading overlay: dims the window (black, 65 %), fades over 200 ms, ignores clicks
// on the backdrop and the back action, and shows a LoadingView with a message.
class LoadingOverlay
{
public:
    static void installOn(QWidget *root);
    static void show(const QString &message);
    static void hide();
    static bool isVisible();
};
