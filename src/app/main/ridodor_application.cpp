/*
 * Sets the application's identity and wraps event delivery, so that an exception thrown by a
 * handler is logged and reported while the event loop goes on.
 */
#include "ridodor_application.h"

#include "core/build_settings.h"
#include "core/error_reporter.h"
#include "core/log.h"

RidodorApplication::RidodorApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ridodor"));
    setOrganizationDomain(QStringLiteral("ridodor.com.br"));
    setApplicationVersion(BuildSettings::version());
    setDesktopFileName(BuildSettings::appId());
    // The window may be hidden in the tray while the program runs on, so closing or hiding it must
    // not end the event loop.
    setQuitOnLastWindowClosed(false);
}

bool RidodorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "exceção não tratada:" << e.what();
        ErrorReporter::captureError(QStringLiteral("UncaughtException"), QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lcApp) << "exceção não tratada";
        ErrorReporter::captureError(QStringLiteral("UncaughtException"), QStringLiteral("erro desconhecido"));
    }
    // Reached only after a catch: the event counts as not handled.
    return false;
}
