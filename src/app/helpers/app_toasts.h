#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Notices at the top centre of the window, above every page (6 s each).
// A notice shown with an id replaces the one still on screen under the same id.
class AppToasts
{
public:
    // The App root installs the overlay once; notices shown before that are only logged.
    static void installOn(QWidget *root);

    static void success(const QString &title = {}, const QString &description = {}, const QString &id = {});
    static void error(const QString &title = {}, const QString &description = {}, const QString &id = {});
    // An error notice with a button (`actionLabel`) that stays until the operator presses it
    // (`onAction`) or closes it (`onClosed`). A notice shown later under the same id replaces it
    // without calling either.
    static void errorWithAction(const QString &title, const QString &description, const QString &id,
                                const QString &actionLabel, std::function<void()> onAction,
                                std::function<void()> onClosed = {});
    // Takes the notice shown under `id` away, if it is still there.
    static void dismiss(const QString &id);
    // Something the person should know that is not a failure of theirs (calm, blue).
    static void info(const QString &title = {}, const QString &description = {}, const QString &id = {});
    // The standard error notice: a CustomException's title and message, or any error's own text.
    static void showError(const std::exception &error, const QString &id = {});
};
