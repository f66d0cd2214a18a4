/*
 * Holds the current page and the drawer state as process-wide notifiers and decides which pages
 * the user may open. Switching pages and listing them both ask podeAcessar, which looks up the
 * page's permission and passes it to pode. The user is read again at every check, so no answer
 * outlives a change of user.
 */
#include "app_settings.h"

#include "navigator.h"
#include "repositories/global_state.h"

#include <QApplication>

namespace {
constexpr int kCompactBelow = 600;
constexpr int kExpandedFrom = 1200;

bool initialDrawerVisible()
{
    QWidget *window = nullptr;
    // Once a navigator exists its window is the one measured, even if null; the active window is
    // asked only without a navigator.
    if (auto *nav = Navigator::instance())
        window = nav->window();
    else
        window = QApplication::activeWindow();
    // Without a window yet there is nothing to be narrow about.
    return !window || window->width() > kCompactBelow;
}
} // namespace

Navigator *AppSettings::navigator() { return Navigator::instance(); }

Notifier<PagesEnum> &AppSettings::currentScreen()
{
    // Created on first use and not deleted here, so the returned reference stays valid for the
    // rest of the process.
    static auto *n = new Notifier<PagesEnum>(PagesEnum::orders);
    return *n;
}

Notifier<bool> &AppSettings::drawerVisible()
{
    static auto *n = new Notifier<bool>(initialDrawerVisible());
    return *n;
}

void AppSettings::navigateTo(PagesEnum page)
{
    if (podeAcessar(page) && page != currentScreen().value())
        currentScreen().setValue(page);
}

QList<PagesEnum> AppSettings::paginasVisiveis()
{
    QList<PagesEnum> pages;
    for (const auto &page : PagesEnum::values()) {
        if (podeAcessar(page))
            pages.append(page);
    }
    return pages;
}

bool AppSettings::avisaPedidoNovo() { return settings().value().orderPopup && pode(Permissao::verPedidos); }

bool AppSettings::pode(Permissao permissao)
{
    const auto &user = currentUser().value();
    return user && user->pode(permissao);
}

bool AppSettings::podeAcessar(PagesEnum page)
{
    if (!currentUser().value())
        return false;
    // A page that names no permission is open to any signed-in user.
    const auto needed = page.permissao();
    return !needed || pode(*needed);
}

AppLayoutSize AppSettings::layoutSizeFor(int windowWidth)
{
    // 599 is compact, 600 and 1199 are medium, 1200 is expanded.
    if (windowWidth < kCompactBelow)
        return AppLayoutSize::compact;
    if (windowWidth < kExpandedFrom)
        return AppLayoutSize::medium;
    return AppLayoutSize::expanded;
}

int AppSettings::sideBarWidth(AppLayoutSize size)
{
    switch (size) {
    case AppLayoutSize::compact: return 200;
    case AppLayoutSize::medium: return 76;
    case AppLayoutSize::expanded: return 260;
    }
    return 260;
}
