// The app as the fault run drives it, in a process of its own so the run can SIGKILL it: the
// real start-up checks, sign-in form, home page, intake, pop-ups and printing, with an operator
// who confirms every new order from its pop-up. Talks to the test on its standard streams:
//   out "ready"            the home page is up
//   out "popup <id>"       a pop-up opened
//   out "confirm <id>"     the operator pressed confirm on it
//   in  "board"  -> out "board <id>|<marketplace id>|<status>|<display>;..."
// Arguments: the capture queue to print on, and the time scale.
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/order_controller.h"
#include "controllers/order_intake.h"
#include "controllers/splash_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_dialogs.h"
#include "private_cups.h"
#include "realtime/realtime_client.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Set as the printers page does, stored too: the app reads the stored device switches again at
// sign-in, and a switch flipped only in memory goes off there.
QCoro::Task<> usePrinter(QString queue)
{
    if (!PrivateCups::useOnlyPrinter(queue))
        qFatal("queue %s not listed", qPrintable(queue));
    Setting s = settings().value();
    s.orderPopup = true;
    co_await SettingRepository::setSettingData(s);
}

void signInOnTheForm(AppWindow &window)
{
    auto *page = new LoginPage();
    window.navigator->replaceAll(page);
    const auto type = [page](const char *name, const QString &text) {
        QLineEdit *edit = page->findChild<CustomTextField *>(QString::fromLatin1(name))->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    type("signInEmail", QStringLiteral("marta@cantinadamarta.com.br"));
    type("signInPassword", QStringLiteral("ridodor123"));
    for (auto *button : page->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Continuar")) {
            button->click();
            return;
        }
    }
    qFatal("no sign-in button");
}

QCoro::Task<> startUp(AppWindow *window, QString queue)
{
    SplashController splash;
    SplashController::Target target = SplashController::Target::login;
    QObject::connect(&splash, &SplashController::nextScreenReady, [&target](SplashController::Target t) { target = t; });
    co_await splash.initAppData();
    co_await usePrinter(queue);
    if (target == SplashController::Target::home)
        window->navigator->replaceAll(new HomePage());
    else
        signInOnTheForm(*window);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        qFatal("usage: intake-fault-app QUEUE SCALE");
    const QString queue = QString::fromLocal8Bit(argv[1]);
    Timing::setScale(QString::fromLocal8Bit(argv[2]).toDouble());
    AppTheme::loadFonts();
    AppTheme::apply(false);
    RealtimeClient::instance().initialize(qEnvironmentVariable("RIDODOR_REALTIME_URL"), QStringLiteral("demo"));
    AppWindow window;

    QObject::connect(&OrderIntake::instance(), &OrderIntake::popupShown,
                     [](qint64 id) { say(QStringLiteral("popup %1").arg(id)); });

    // The board page's own load once the home page is up, as the orders page does when shown.
    QTimer homeWatch;
    QObject::connect(&homeWatch, &QTimer::timeout, [&] {
        if (!qobject_cast<HomePage *>(window.currentPage()))
            return;
        homeWatch.stop();
        runDetached(ControllersManager::shared<OrderController>()->doGetOrders(), QStringLiteral("pedidos"));
        say(QStringLiteral("ready"));
    });
    homeWatch.start(20);

    // The operator: confirms what is new, closes what is not, one press at a time.
    QTimer operatorTick;
    QPointer<NewOrderDialog> pressedOn;
    QElapsedTimer sincePress;
    QObject::connect(&operatorTick, &QTimer::timeout, [&] {
        auto *dialog = window.root->findChild<NewOrderDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        if (pressedOn == dialog && sincePress.isValid() && sincePress.elapsed() < 150)
            return;
        const auto order = ordersQueue().getOrderById(dialog->orderId());
        auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("orderStatusButton_confirmed"));
        if (!order || order->status != OrderStatusEnum::created || !confirm) {
            AppDialogs::close(dialog);
            return;
        }
        if (!confirm->isEnabled() || !confirm->isVisible())
            return;
        pressedOn = dialog;
        sincePress.restart();
        say(QStringLiteral("confirm %1").arg(dialog->orderId()));
        confirm->click();
    });
    operatorTick.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        if (!QByteArray(buffer, static_cast<int>(n)).contains("board"))
            return;
        QStringList rows;
        for (const Order &o : ordersQueue().value())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(o.id.value_or(0))
                        .arg(o.providerOrderId.value_or(QString()), o.status.name(), o.displayId);
        say(QStringLiteral("board ") + rows.join(QLatin1Char(';')));
    });

    runDetached(startUp(&window, queue), QStringLiteral("início"));
    return app.exec();
}
