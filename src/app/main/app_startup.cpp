#include "app_startup.h"

#include "app_main.h"
#include "app_root.h"
#include "controllers/training_session.h"
#include "core/build_settings.h"
#include "core/error_reporter.h"
#include "core/firebase_core.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "hand_over.h"
#include "helpers/app_exit.h"
#include "helpers/app_theme.h"
#include "helpers/resource_picture.h"
#include "realtime/realtime_client.h"
#include "repositories/setting_repository.h"
#include "repositories/theme_repository.h"
#include "tray_event_handler.h"
#include "views/components/balcao_title_bar.h"
#include "window_controller.h"
#include "window_event_handler.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

namespace AppStartup {

void initSystemTray()
{
    QSystemTrayIcon *tray = nullptr;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = new QSystemTrayIcon(QIcon(ResourcePicture::pixmap(QStringLiteral(":/assets/images/logo.png"))), qApp);
        tray->setToolTip(QStringLiteral("Ridodor"));
        auto *menu = new QMenu();
        menu->addAction(QStringLiteral("Abrir Ridodor"))->setData(QStringLiteral("show_window"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Fechar"))->setData(QStringLiteral("exit_app"));
        tray->setContextMenu(menu);
        tray->show();
    } else {
        qCInfo(lcApp) << "sem bandeja do sistema; fechar na tela inicial minimiza a janela";
    }
    WindowController::instance().setTrayIcon(tray);
    // The user menu's "Sair do Ridodor" ends the program the way the tray's "Fechar" does, also
    // on a desktop without a tray.
    AppExit::setHandler([] { WindowController::instance().quit(); });
    TrayEventHandler::create(tray);
    WindowEventHandler::create();
}

QCoro::Task<> run(QMainWindow *window, QStringList arguments)
{
    if (arguments.contains(QString::fromLatin1(kTitleBarArgument))) {
        AppTheme::loadFonts();
        window->setCentralWidget(new BalcaoTitleBar());
        window->show();
        co_return;
    }

    co_await ThemeRepository::load();
    FirebaseCore::initialize(BuildSettings::firebaseOptions());
    RealtimeClient::instance().initialize(BuildSettings::realtimeUrl(), BuildSettings::realtimeKey());

    auto &controller = WindowController::instance();
    controller.attach(window);
    window->setMinimumSize(800, 600);
    window->resize(1280, 720);
    controller.setPreventClose(true);
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->setWindowTitle(QStringLiteral("Ridodor"));
    window->setWindowIcon(QIcon(ResourcePicture::pixmap(QStringLiteral(":/assets/images/logo.png"))));
    window->show();
    // The fonts (a few milliseconds of parsing) once the window is on its way: the empty frame
    // shown first draws no text, and the first page is built after them.
    AppTheme::loadFonts();

    co_await SettingRepository::cleanupPendingInstaller();
    TrainingSession::removeLeftovers();
    initSystemTray();
    HandOver::registerChannelHandler();
    co_await HandOver::checkInitialToken();

    ErrorReporter::init(BuildSettings::sentryDsn(), BuildSettings::version());
    window->setCentralWidget(new App());
}

} // namespace AppStartup

void ridodorAppMain(QMainWindow *window, const QStringList &arguments)
{
    runDetached(AppStartup::run(window, arguments), QStringLiteral("início"));
}
