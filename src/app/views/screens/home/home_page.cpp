#include "home_page.h"

#include "core/run_detached.h"
#include "helpers/app_settings.h"
#include "home_pages.h"
#include "repositories/global_state.h"
#include "views/components/custom_scaffold.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kPageMargin = 12;
}

HomePage::HomePage(QWidget *parent) : HomePage(true, parent) {}

HomePage::HomePage(bool startSession, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (startSession)
        start();
    m_scaffold = new CustomScaffold(nullptr, true, true, this);
    layout->addWidget(m_scaffold);
    connect(&AppSettings::currentScreen(), &NotifierBase::changed, this, &HomePage::showCurrentScreen);
    showCurrentScreen();
}

HomePage *HomePage::withoutStarting(QWidget *parent) { return new HomePage(false, parent); }

PagesEnum HomePage::firstPage()
{
    if (AppSettings::podeAcessar(PagesEnum::orders))
        return PagesEnum::orders;
    const auto visible = AppSettings::paginasVisiveis();
    return visible.isEmpty() ? PagesEnum(PagesEnum::orders) : visible.first();
}

void HomePage::start()
{
    // From here the window's close button hides the window instead of quitting.
    homeScreenActive() = true;
    AppSettings::navigateTo(firstPage());
    runDetached(firstPageCheck(), QStringLiteral("primeira página"));
    // The order intake (timers, realtime, new-order pop-ups) starts here once it exists.
}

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
    m_page = HomePages::build(page, frame);
    layout->addWidget(m_page);
    m_scaffold->setBody(frame);
    m_scaffold->setFloatingButton(HomePages::floatingButton(page));
}
