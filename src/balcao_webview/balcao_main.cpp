// The counter program: the counter-order page in a browser engine, started by the app when
// "Novo pedido" first opens, so that the app itself never brings up OpenGL or the engine.
// The app speaks to it on standard input, one line at a time: "open <address>" loads the address
// in the window and brings it forward. The address never goes on the command line, where every
// user of the machine could read its session. The program ends when its window is closed or when
// the app goes (its standard input closes).
#include "balcao_web_window.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QUrl>

#include <unistd.h>

namespace {
// Exit code the app reads as "no browser engine here": it then opens the page in the browser.
constexpr int kNoEngine = 3;
} // namespace

int main(int argc, char **argv)
{
    // Chromium will not start its sandbox for root; a store PC never runs us as root, the demo
    // machine and CI do.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine draws through a context shared from the start of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ridodor-balcao"));
    // Offscreen has no graphics back end for the engine.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return kNoEngine;

    BalcaoWebWindow window;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        // An address is short; a line without an end after 64 KiB is not one.
        if (pending.size() > 65536 && !pending.contains('\n'))
            pending.clear();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line.startsWith("open "))
                window.open(QUrl(QString::fromUtf8(line.mid(5)), QUrl::StrictMode));
        }
    });
    return app.exec();
}
