#pragma once

#include "app_styles.h"

#include <QCoroTask>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

struct AlertDialogOptions {
    bool dismissible = false; // a click outside closes it
    int maxWidth = 480;
    bool responsive = false; // a bottom sheet when the window is narrower than 600
    bool showCloseButton = true;
    std::optional<TextStyle> titleStyle; // the header style when none
    double maxHeightShare = 0; // at most this share of the window's height; 0: the window less a margin
    QPixmap titleIcon;     // drawn before the title (a marketplace's mark), none when null
    QString titleIconName; // its tooltip and accessible name
};

// The two dialog shapes of the program. Dialogs live inside the window, above the pages, and are
// awaited: no nested event loop.
class AppDialogs
{
public:
    // Shows `content` (the dialog takes it) and gives back the value it was closed with: the one
    // passed to close(), or a null QVariant when closed otherwise.
    static QCoro::Task<QVariant> showAlertDialog(QWidget *context, QWidget *content, QString title,
                                                 AlertDialogOptions options = {});
    // true for the confirm button, false for "Cancelar", none when closed otherwise.
    static QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget *context, QString confirmLabel, QString message,
                                                              QString title, bool destructive = false);

    // Closes the dialog that holds `inside` with `value`.
    static void close(QWidget *inside, const QVariant &value = {});
    // Closes the topmost dialog of the window that holds `context`; false when none is open.
    static bool closeTopmost(QWidget *context);
};
