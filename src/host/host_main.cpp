#include "host_bridge.h"
#include "main/app_main.h"
#include "main/ridodor_application.h"
#include "main/window_controller.h"
#include "patch_choice.h"
#include "single_instance.h"

#include <QEvent>
#include <QMainWindow>
#include <cstring>

namespace {
// The first paint of the window: whatever library was loaded, it reached the splash.
class HostFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            PatchChoice::forThisBuild().started();
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
} // namespace

// The host proper, entered by the launcher once it has loaded the application library.
extern "C" Q_DECL_EXPORT int ridodorHostMain(int argc, char **argv)
{
    // Nothing here draws with OpenGL (the counter window's browser runs in a program of its own):
    // without a GL integration the window system never brings up a GL driver.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    RidodorApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // An address given on the command line (a deep link) carries the hand-over token.
    QString address;
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(QLatin1String("--"))) {
            address = argument;
            break;
        }
    }

    // The link's token would stay in /proc/PID/cmdline, which every user can read, for as long as
    // we run: its bytes are cleared now that the address is read.
    if (!address.isEmpty()) {
        const QByteArray link = address.toLocal8Bit();
        for (int i = 1; i < argc; ++i) {
            if (argv[i] && link == argv[i])
                std::memset(argv[i], 0, std::strlen(argv[i]));
        }
    }

    // Already running for this user: the running program takes the link and shows itself.
    if (SingleInstance::sendToRunning(address))
        return 0;
    SingleInstance instance;
    // Two starts at once: the one that lost the socket hands its link to the one that won it.
    if (instance.listen() == SingleInstance::Listen::otherRunning)
        return SingleInstance::sendToRunning(address) ? 0 : 1;

    QMainWindow window;
    window.installEventFilter(new HostFirstPaint(&window));
    HostBridge bridge;
    bridge.setInitialToken(HostBridge::tokenFromAddress(address));
    bridge.install();
    QObject::connect(&instance, &SingleInstance::activated, &window, [&bridge](const QString &link) {
        if (!link.isEmpty())
            bridge.deliverToken(HostBridge::tokenFromAddress(link));
        WindowController::instance().showAndFocus();
    });

    ridodorAppMain(&window, arguments);
    return app.exec();
}
