#include "host_bridge.h"
#include "main/app_main.h"
#include "main/ridodor_application.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    // The counter window's browser engine (a plugin loaded later) shares GL contexts with us;
    // Qt wants that said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RidodorApplication app(argc, argv);
    QMainWindow window;

    HostBridge bridge;
    const QStringList arguments = app.arguments();
    // An address given on the command line (a deep link) carries the hand-over token.
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(QLatin1String("--"))) {
            bridge.setInitialToken(HostBridge::tokenFromAddress(argument));
            break;
        }
    }
    bridge.install();

    ridodorAppMain(&window, arguments);
    return app.exec();
}
