/*
 * Chooses the widgets for a page value: its body through build and its optional floating button
 * through floatingButton. Both create a new widget on each call and keep no reference to it, so
 * nothing is cached between visits to a page.
 */
#include "home_pages.h"

#include "helpers/app_settings.h"
#include "views/components/navigation/side_bar.h"
#include "views/components/orders/novo_pedido_button.h"
#include "views/components/page_placeholder.h"
#include "views/screens/catalog/catalog_screen.h"
#include "views/screens/orders/order_screen.h"
#include "views/screens/printers/printers_page.h"
#include "views/screens/provider/providers_screen.h"
#include "views/screens/reports/report_analytic_screen.h"
#include "views/screens/reports/report_orders_screen.h"
#include "views/screens/store_settings/store_settings_screen.h"
#include "views/screens/team/team_page.h"

namespace HomePages {
// Does not return null: a page that matches no branch gets the placeholder at the end. The
// printers page is the one branch that takes no load flag.
QWidget *build(PagesEnum page, QWidget *parent, bool load)
{
    if (page == PagesEnum(PagesEnum::orders))
        return new OrderScreen(parent, load);
    if (page == PagesEnum(PagesEnum::printers))
        return new PrintersPage(parent);
    if (page == PagesEnum(PagesEnum::providers))
        return new ProvidersScreen(parent, load);
    if (page == PagesEnum(PagesEnum::catalog))
        return new CatalogScreen(parent, load);
    if (page == PagesEnum(PagesEnum::reportOrders))
        return new ReportOrdersScreen(parent, load);
    if (page == PagesEnum(PagesEnum::reportAnalytic))
        return new ReportAnalyticScreen(parent, load);
    if (page == PagesEnum(PagesEnum::storeSettings))
        return new StoreSettingsScreen(parent, load);
    if (page == PagesEnum(PagesEnum::teams))
        return new TeamPage(parent, load);
    auto *placeholder = new PagePlaceholder(page.title(), SideBar::iconFor(page), parent);
    // The page's name becomes part of the object name, which tells one placeholder from another.
    placeholder->setObjectName(QStringLiteral("page_") + page.name());
    return placeholder;
}

// Permission is read at the time of the call, so a later change shows only when the button is
// requested again. Callers must accept null.
QWidget *floatingButton(PagesEnum page, QWidget *parent)
{
    if (page == PagesEnum(PagesEnum::orders) && AppSettings::pode(Permissao::lancarPedido))
        return new NovoPedidoButton(parent);
    return nullptr;
}
} // namespace HomePages
