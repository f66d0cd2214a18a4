#pragma once

#include <QString>
#include <functional>

class QWidget;

// The modal loading overlay: dims the window (black, 65 %), fades over 200 ms, ignores clicks
// on the backdrop and the back action, and shows a LoadingView with a message.
class LoadingOverlay
{
public:
    // Builds the view the overlay shows; the view takes the text through its "message" property.
    // LoadingView registers itself here, since helpers cannot see the views.
    using ViewFactory = std::function<QWidget *(QWidget *parent)>;
    static void setViewFactory(ViewFactory factory);

    static void installOn(QWidget *root);
    static void show(const QString &message);
    static void hide();
    static bool isVisible();
    static QString message();
};
