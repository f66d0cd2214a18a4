#include "home_page.h"

#include "controllers/cancellation_controller.h"
#include "controllers/controllers_manager.h"
#include "controllers/order_controller.h"
#include "controllers/order_intake.h"
#include "controllers/order_workflow.h"
#include "core/run_detached.h"
#include "helpers/app_settings.h"
#include "helpers/notification_sound.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/orders/new_order_dialog.h"
#include "home_pages.h"
#include "repositories/global_state.h"
#include "views/components/custom_scaffold.h"
#include "views/components/navigation/top_bar.h"
#include "views/components/orders/order_alert_button.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <malloc.h>

namespace {
constexpr int kPageMargin = 12;
constexpr int kTrimAfterPageMs = 500;
}

HomePage::HomePage(QWidget *parent) : HomePage(true, parent) {}

HomePage::HomePage(bool startSession, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (startSession)
        start();
    // The bell of the top bar, for users who see orders (the bar asks).
    TopBar::setOrderAlertFactory([](QWidget *parent) { return new OrderAlertButton(parent); });
    m_scaffold = new CustomScaffold(nullptr, true, true, this);
    layout->addWidget(m_scaffold);
    connect(&AppSettings::currentScreen(), &NotifierBase::changed, this, &HomePage::showCurrentScreen);
    // Pages and board cards take their colours when they are built: a new theme builds the page
    // on show again, as a visit would (its state lives in its controller). Queued, so the switch
    // that was clicked finishes its own handling first and the colours are already the new ones.
    connect(&themeMode(), &NotifierBase::changed, this, &HomePage::showCurrentScreen, Qt::QueuedConnection);
    showCurrentScreen();
}

HomePage::~HomePage()
{
    // A page from withoutStarting never began the intake, so it must not end one.
    if (m_started)
        OrderIntake::instance().end(this);
}

HomePage *HomePage::withoutStarting(QWidget *parent) { return new HomePage(false, parent); }

PagesEnum HomePage::firstPage()
{
    if (AppSettings::podeAcessar(PagesEnum::orders))
        return PagesEnum::orders;
    const auto visible = AppSettings::paginasVisiveis();
    // The explicit PagesEnum gives both branches of the conditional the same type.
    return visible.isEmpty() ? PagesEnum(PagesEnum::orders) : visible.first();
}

void HomePage::start()
{
    // From here the window's close button hides the window instead of quitting.
    homeScreenActive() = true;
    AppSettings::navigateTo(firstPage());
    runDetached(firstPageCheck(), QStringLiteral("primeira página"));
    m_started = true;
    OrderIntake::instance().start(intakeHooks(), this);
    runDetached(OrderWorkflow::resumeLeftOver(), QStringLiteral("impressões interrompidas"));
}

OrderIntake::Hooks HomePage::intakeHooks()
{
    QPointer<HomePage> self(this);
    OrderIntake::Hooks hooks;
    hooks.popup = [self](qint64 orderId) -> QCoro::Task<> {
        if (self)
            co_await NewOrderDialog::open(self, orderId);
    };
    hooks.dispute = [self](IfoodHandshakeDispute dispute, Order order, Provider provider) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto controller = ControllersManager::shared<CancellationController>();
        co_await DisputeDialog::open(self, std::move(dispute), std::move(order), std::move(provider), controller.get());
    };
    hooks.playSound = [self] {
        if (!self)
            return;
        // Built on first use, released with the page.
        if (!self->m_sound)
            self->m_sound = new NotificationSound(self);
        self->m_sound->play();
    };
    hooks.restoreWindow = [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        QWidget *window = self->window();
        if (window->isMinimized())
            window->showNormal();
        else if (!window->isVisible())
            window->show();
        else
            co_return;
        window->raise();
        window->activateWindow();
    };
    // Alive, not visible: a window hidden in the tray still takes its pop-ups.
    hooks.onScreen = [self] { return !self.isNull(); };
    // The controller is not held across the wait: sign-out drops it, which ends its retries.
    hooks.loadBoard = [] { return ControllersManager::shared<OrderController>()->doGetOrders(); };
    return hooks;
}

// Sends the user to the providers page when no provider is active and the storefront is not known
// to be on air. It stops early without access to that page or with one active provider. After the
// heartbeat, a missing status or a false noAr leads to the move; a true noAr leaves the user where
// they are.
QCoro::Task<> HomePage::firstPageCheck()
{
    QPointer<HomePage> self(this);
    if (!AppSettings::podeAcessar(PagesEnum::providers))
        co_return;
    const auto user = currentUser().value();
    bool anyActive = false;
    for (const auto &provider : user->providers)
        anyActive = anyActive || provider->status == ProviderStatusEnum::active;
    if (anyActive)
        co_return;
    co_await User::heartbeat(); // never throws
    // The page may have been destroyed during the wait, and a late answer must not navigate then.
    if (!self)
        co_return;
    const auto &status = storefrontStatus().value();
    if (!status || !status->noAr)
        AppSettings::navigateTo(PagesEnum::providers);
}

void HomePage::showCurrentScreen()
{
    const PagesEnum page = AppSettings::currentScreen().value();
    auto *frame = new QWidget();
    frame->setObjectName(QStringLiteral("pageFrame"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    m_page = HomePages::build(page, frame, m_started);
    layout->addWidget(m_page);
    m_scaffold->setBody(frame);
    m_scaffold->setFloatingButton(HomePages::floatingButton(page));
    // A page that held a big menu or report leaves much of the heap free but kept: once it is
    // gone (it is deleted later), the free pages go back to the system.
    QTimer::singleShot(kTrimAfterPageMs, this, [] { ::malloc_trim(0); });
}
