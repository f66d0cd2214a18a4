/*
 * Opens page after page and dialog after dialog in an offline window and reads the accessibility
 * tree that Qt gives a screen reader, failing when a control has no name or an expected name is
 * not there. The table holds functions, not widgets: the test function calls them row by row,
 * pushes the page, lets it settle, opens what the row asks for, and walks the tree from the window
 * or from a returned pop-up. Sample data goes into shared state before a page is built, and part
 * of that state is reset after each row. A separate test checks roles, states and actions of
 * painted controls.
 */
#include "test_registry.h"
#include "app_window.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "services/patch_updater.h"
#include "test_env.h"
#include "views/components/balcao_title_bar.h"
#include "views/components/orders/novo_pedido_button.h"
#include "views/components/orders/order_alert_button.h"
#include "views/components/orders/storefront_banner.h"
#include "views/components/custom_scaffold.h"
#include "views/components/customer_search_dropdown.h"
#include "views/components/inputs/date_picker_dialog.h"
#include "views/components/kit_showcase.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/navigation/theme_mode_switch.h"
#include "views/components/navigation/top_bar.h"
#include "views/components/navigation/user_menu.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/auth/password_reset_page.h"
#include "controllers/controllers_manager.h"
#include "controllers/password_reset_controller.h"
#include "team_preview.h"
#include "views/screens/team/team_page.h"
#include "views/components/team/funcao_form.h"
#include "views/components/team/member_form.h"
#include "views/components/training/training_band.h"
#include "views/screens/home/home_page.h"
#include "views/screens/provider/providers_screen.h"
#include "controllers/controllers_manager.h"
#include "controllers/report_controller.h"
#include "views/screens/reports/report_analytic_screen.h"
#include "views/screens/reports/report_orders_screen.h"
#include "views/components/providers/provider_form_view.h"
#include "home_preview.h"
#include "views/screens/splash/patch_update_screen.h"
#include "views/screens/splash/splash_page.h"
#include "repositories/global_state.h"
#include "views/components/orders/order_card.h"
#include "views/screens/orders/order_screen.h"
#include "views/screens/splash/update_required_screen.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/inputs/checkbox_control.h"
#include "controllers/cancellation_controller.h"
#include "dispute_preview.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/dialogs/fullscreen_gallery.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/dialogs/storefront_cancel_dialog.h"
#include "repositories/catalog_state.h"
#include "views/screens/store_settings/store_settings_screen.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/availability_form.h"
#include "views/components/store_settings/availability_row.h"
#include "views/components/store_settings/coupon_form.h"
#include "views/components/store_settings/coupon_row.h"
#include "views/components/store_settings/coupons_section.h"
#include "models/catalog/catalog.h"
#include "views/components/catalog/catalog_category_form.h"
#include "views/components/catalog/catalog_product_form.h"
#include "views/components/catalog/option_group_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

// Every page and dialog, walked as a screen reader walks it: a control a user acts on must have a
// name the reader can say. A new page joins by adding a row to walk_data().
namespace {
// What the walk shows: the page to push, and what to do once it is up (open a dialog or a menu).
// `after` returns the top-level widget to walk when it is not the window (a pop-up).
struct Scene {
    // Called once by walk(), after the row's window exists. Being a function matters: the whole
    // table is filled before the first row runs, so shared state set inside it takes effect for
    // its own row and not while the table is built.
    std::function<QWidget *()> page;
    // May be empty, when the page alone is the scene. Returning null means the walk starts from
    // the window's root, which also holds the page behind an opened dialog.
    std::function<QWidget *(AppWindow &)> after;
    QSize size = QSize(1280, 720);
};

// Roles that must have a name. Lists and tables are here as well as their items, because a reader
// announces the container when the user enters it. Plain text, groups and other roles fall to the
// default: they are not reported themselves, but their children are still walked.
bool actsOn(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::HotkeyField:
    case QAccessible::Table:
        return true;
    default:
        return false;
    }
}

// Tells a developer which widget failed: the parents are prepended one by one, so the path reads
// from the outermost object down to the control, with the class name standing in where no object
// name is set. The role is in hexadecimal, so an unnamed button ends in "(role 2b)". An interface
// with no object behind it, such as an item drawn by a view, gives an empty path and the role
// alone.
QString where(QAccessibleInterface *iface)
{
    QStringList path;
    for (QObject *o = iface->object(); o; o = o->parent())
        path.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return QStringLiteral("%1 (role %2)").arg(path.join(QLatin1Char('/'))).arg(int(iface->role()), 0, 16);
}

struct Walk {
    // Holds the text from where(), not names: there is no name to show, so the place in the widget
    // tree is kept.
    QStringList unnamed;
    QStringList names; // of every control a user acts on
};

// What a reader says the control is called.
QString spokenName(QAccessibleInterface *iface)
{
    // On Linux a drop-down's own name is its current choice; its label comes as a "labelled by"
    // relation, and that is what has to be there.
    if (qobject_cast<QComboBox *>(iface->object())) {
        // Each relation is a pair whose first part is the interface of the label. Without one the
        // name is empty and the drop-down is reported as unnamed, even when a choice is showing in
        // it.
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name).trimmed();
    }
    // Trimmed, so a name made only of spaces counts as no name.
    return iface->text(QAccessible::Name).trimmed();
}

// Depth first, adding to the same `out` all the way down. Inside the test class the slot of the
// same name hides this function, so the slot goes through walkWidget().
void walk(QAccessibleInterface *iface, Walk &out, int depth = 0)
{
    // A null or stale child ends its own branch only. The starting widget is depth 0 and levels up
    // to 80 are read; the bound keeps the recursion finite if a tree were to lead back into
    // itself.
    if (!iface || !iface->isValid() || depth > 80)
        return;
    if (actsOn(iface->role())) {
        const QString name = spokenName(iface);
        if (name.isEmpty())
            out.unnamed << where(iface);
        else
            out.names << name;
    }
    // A drop-down's own list belongs to it; the box carries the name.
    if (iface->role() == QAccessible::ComboBox && qobject_cast<QComboBox *>(iface->object()))
        return;
    // Runs for controls too, not only for containers: a named list still has its items checked one
    // by one.
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), out, depth + 1);
}

// Qt keeps the interface and owns it, so it is not deleted here. A null one gives an empty Walk.
Walk walkWidget(QWidget *top)
{
    Walk out;
    walk(QAccessible::queryAccessibleInterface(top), out);
    return out;
}

// Runs the event loop, not just a sleep: timers of zero length, queued calls and layouts are
// handled in this time. homePage() counts on it to have its menu or its reports group opened
// before the walk.
void settle() { QTest::qWait(60); }

// Opens a dialog and leaves it open; what it is closed with does not matter here.
template<typename T>
QCoro::Task<> leaveOpen(QCoro::Task<T> dialog)
{
    // The result is dropped, so dialogs with different answer types all become the same plain task
    // for runDetached(). The task was taken by value and stays in this frame for as long as the
    // dialog is open.
    co_await std::move(dialog);
}

QWidget *loginPage()
{
    LoginPage::Fixture fixture;
    return LoginPage::withFixture(fixture);
}

// At most one of the two flags is set by the rows here. The page is returned before either takes
// effect, so the caller has to push it and let the event loop run.
QWidget *homePage(bool openMenu, bool openReports)
{
    // Copies the present settings and changes one field, so the other values stay as they were. It
    // is published before the page is built, and the wide home row expects "Suporte" to be heard.
    Setting s = settings().value();
    s.supportUrl = QUrl(QStringLiteral("https://ajuda.ridodor.com.br"));
    settings().setValue(s);
    auto *page = HomePreview::page(HomePreview::demoOwner(), PagesEnum::orders);
    if (openMenu || openReports) {
        // Waits for the next turn of the event loop, when the caller has already pushed the page
        // into its window. With `page` as the context object, the call is dropped if the page is
        // deleted first.
        QTimer::singleShot(0, page, [page, openMenu, openReports] {
            if (openReports) {
                if (auto *group = page->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports")))
                    group->click();
            }
            if (openMenu)
                page->scaffold()->topBar()->openUserMenu();
        });
    }
    return page;
}

// A page without any control of its own: a label is plain text to a reader, so what is heard comes
// from what the row opens over it.
QWidget *plainPage() { return new QLabel(QStringLiteral("Pedidos")); }

// The status is published first and the widgets are built after it. `status` must be valid JSON in
// the backend's form, since it goes straight to the parser.
QWidget *bannerPage(const char *status)
{
    storefrontStatus().setValue(StorefrontStatus::fromJson(Json::parse(status)));
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new StorefrontBanner(page));
    layout->addWidget(new NovoPedidoButton(page), 0, Qt::AlignRight);
    layout->addStretch(1);
    return page;
}

// A live order as the backend sends it, moves allowed by the backend.
Order walkOrder(int id, const char *status, const char *provider = "ifood", Json extra = Json::object())
{
    // The fields shared by all sample orders; the caller's values are laid over them below.
    Json json = Json::parse(R"({"order_type":"delivery","is_scheduled":false,"total":"59.90","can_change_status":true,
        "provider_created_at":"2026-12-14T18:40:00Z","customer":{"name":"Ana Souza","phone":"(16) 99612-4410"},"products":[]})");
    json["id"] = id;
    // The number also becomes the text shown to the user: id 1041 gives the display id "1041", and
    // the board row listens for "Pedido #1041".
    json["display_id"] = std::to_string(id);
    json["status"] = status;
    // An empty provider leaves the key out altogether, which is how the storefront order, 1042 on
    // the board, is made.
    if (*provider)
        json["provider"] = Json{{"id", 1}, {"provider", provider}, {"status", "active"}};
    // Merged last, so `extra` wins over the template: order 1043 turns `is_scheduled` from false
    // to true this way.
    json.update(extra);
    return Order::fromJson(json);
}

// The board with a scheduled order, orders in three statuses, an express delivery and a
// storefront order.
QWidget *boardPage(bool empty)
{
    QList<Order> orders;
    // An empty board still goes through the setValue() below, so it does not depend on what the
    // queue held before.
    if (!empty) {
        // Counted from the app's clock, so the scheduled order lies ahead whenever the test runs:
        // preparation and delivery start in one hour, the end is in two. With a clock at 12:00
        // that is 13:00 and 14:00, sent in UTC.
        const QString prepare = AppClock::now().addSecs(3600).toUTC().toString(Qt::ISODate);
        const QString end = AppClock::now().addSecs(7200).toUTC().toString(Qt::ISODate);
        orders << walkOrder(1041, "created") << walkOrder(1042, "confirmed", "")
               << walkOrder(1043, "confirmed", "deliverymuch",
                            Json{{"is_scheduled", true}, {"prepare_at", prepare.toStdString()},
                                 {"schedule_start_at", prepare.toStdString()}, {"schedule_end_at", end.toStdString()}})
               << walkOrder(1044, "finishing_preparation", "ifood",
                            Json{{"entregas_expressas_data", {{"id", 8}, {"status", "Coletado"}, {"order_status", "collected"}}}});
    }
    // The queue is shared state and is filled before the screen is built. cleanup() empties it
    // after the row.
    ordersQueue().setValue(orders);
    return new OrderScreen(nullptr, false);
}

// The connections page of a store with an active iFood and Delivery Much and an expired Mais Delivery.
QWidget *connectionsPage()
{
    // Built by hand, with no sign-in: a user marked as authenticated, owning the three connections
    // added below.
    auto user = std::make_shared<User>();
    user->id = 1;
    user->authenticated = true;
    // The status decides what the row expects: "Desconectar" for the active iFood, "Reconectar"
    // and "Excluir conexão" for the expired Mais Delivery.
    for (const auto &[id, marketplace, status] : {std::tuple{1, "ifood", "active"}, std::tuple{2, "deliverymuch", "active"},
                                                  std::tuple{3, "maisdelivery", "expired"}})
        user->providers << std::make_shared<Provider>(Provider::fromJson({{"id", id}, {"provider", marketplace}, {"status", status}}));
    currentUser().setValue(user);
    return new ProvidersScreen(nullptr, false);
}

// One controller for the whole run, made on first use and not deleted, so a dispute dialog left
// open by a row does not outlive the controller it was given. Its address is on this machine.
CancellationController &walkController()
{
    static auto *controller = new CancellationController(QStringLiteral("http://127.0.0.1:9/ifood/"));
    return *controller;
}

// "Minha loja" on one of its sections (none: as it opens), with something in every section.
QWidget *storeSettingsPage(std::optional<SecaoDaLoja> section)
{
    // One sample serves all the sections. It holds an area by neighbourhood and one by distance,
    // so both delivery modes have a line to show, and two payment methods of which only the Pix
    // key is in use. Amounts are in cents: 500 is a fee of R$ 5,00.
    storeSettings().setValue(StoreSettings::fromJson(Json::parse(R"({
      "merchant": {"name": "Cantina da Marta", "slug": "cantina", "storefront_domain": "cardapio.localhost"},
      "profile": {"notice": "Feijoada no sábado", "notice_until": "2026-12-31T20:00:00", "formatted_address": "Rua A, 10"},
      "available_timezones": [{"value": "America/Sao_Paulo", "label": "Horário de Brasília"}],
      "channel": {"delivery_fee_mode": "neighborhood"}, "courier_available": true, "maps_available": true,
      "takeout": {"enabled": true}, "hours": [{"day_of_week": "monday", "start_time": "18:00", "end_time": "23:00"}],
      "delivery_areas": [{"kind": "neighborhood", "neighborhood": "Centro", "fee_cents": 500}, {"kind": "radius", "max_distance_km": 3}],
      "payment_methods": [{"method": "pix_key", "instructions": "pix@cantina.com.br"}],
      "available_payment_methods": [{"value": "pix_key", "label": "Pix com chave"}, {"value": "cash", "label": "Dinheiro"}]})")));
    auto *page = new StoreSettingsScreen(nullptr, false);
    // Without a value select() is not called, and the row sees the section the screen opens on.
    if (section)
        page->select(*section);
    return page;
}

// Gives the first alternative of that type from the sample dispute. A type the sample does not
// have gives a default-made alternative, not an error, so a mistyped name shows up later as
// missing names in the dialog.
IfoodDisputeAlternative walkAlternative(const QString &type)
{
    for (const IfoodDisputeAlternative &a : DisputePreview::dispute(AppClock::now(), 600000, {}).alternatives) {
        if (a.type == type)
            return a;
    }
    return {};
}
StoreCoupon walkCoupon()
{
    // A percentage coupon with a ceiling: 15% off, at most 2000 cents. An order of R$ 200,00 would
    // reach 3000 cents and be held to R$ 20,00. The code is what the coupon row listens for.
    return StoreCoupon::fromJson(Json::parse(R"({"id":7,"code":"BEMVINDO15","type":"percent","percent":15,
        "max_discount_cents":2000,"active":true,"uses":3,"report":{"usos":3,"voltaram":1}})"));
}

StoreAvailability walkSchedule()
{
    // Has hours on Monday only, so the schedule dialog has both a day with a period and days
    // without one.
    return StoreAvailability::fromJson(Json::parse(R"({"id":3,"name":"Almoço executivo","start_date":"2026-06-01",
        "hours":[{"day_of_week":"monday","start_time":"11:00","end_time":"15:00"}],"used_by":{"items":2}})"));
}

// Stands in for the save call of the coupon and schedule dialogs. No row presses "Salvar"; if the
// form did call it, the answer is false and nothing is stored.
QCoro::Task<bool> walkSave(Json, std::optional<qint64>)
{
    co_return false;
}
// A menu for the editors: one group with a picture on an option, two tags, one schedule.
Catalog walkMenu()
{
    // The ids tie the parts together: product 101 sits in category 10 and uses option group 1,
    // "Borda". Of the group's options one has a picture and one has none, so the editor row can
    // expect both "Foto da opção" and "Adicionar foto". The "\/" in the addresses is JSON's own
    // escape and is read as a plain slash.
    return Catalog::fromJson(Json::parse(R"({"catalog":{"id":1,"categories":[{"id":10,"name":"Pizzas","items":[
        {"id":101,"category_id":10,"name":"Margherita","price_cents":4500,"images":[{"url":"http:\/\/127.0.0.1:9\/m.jpg"}],
         "option_groups":[{"id":1}]}]}],
      "option_groups":[{"id":1,"name":"Borda","min_permitted":1,"max_permitted":2,"used_in":3,"options":[
        {"id":11,"name":"Catupiry","price_cents":800,"image_url":"http:\/\/127.0.0.1:9\/c.jpg"},{"id":12,"name":"Cheddar"}]}]},
      "merchant":{"id":5,"name":"Bella"},
      "available_tags":[{"value":"vegano","label":"Vegano"},{"value":"picante","label":"Picante"}],
      "availabilities":[{"id":7,"name":"Almoço","hours":[]}]})"));
}

// Takes no arguments because the product and category forms call back with different ones: small
// lambdas drop them and return this task. The lambdas are not coroutines themselves, so nothing of
// theirs has to outlive the call.
QCoro::Task<bool> walkNoSave() { co_return false; }
} // namespace

// Lets a Scene be stored in a QTest column and fetched again by QFETCH. The macro has to stand
// outside any namespace, after the type is complete.
Q_DECLARE_METATYPE(Scene)

class TestA11yTree : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    // Runs once, ahead of all rows, before the first AppWindow is made.
    void initTestCase() { AppWindow::prepareOffline(); }

    // Runs after each row, also after a failed one, when the row's window is already gone. Other
    // shared values, such as the settings, the user and the storefront status, stay as the last
    // row left them, so a scene that depends on one has to set it itself.
    void cleanup()
    {
        LoadingOverlay::hide();
        // Undoes the notices row, which sets the scale to 1.0. At 0.001 a wait of 6 s lasts 6 ms,
        // so later rows do not sit through real delays.
        Timing::setScale(0.001);
        ordersQueue().setValue({});
    }

    // Only stores the scenes; no page is built here. Each row checks two things: no control
    // without a name, and each name in "heard" present exactly as written. Names on the page that
    // are not listed do no harm, so a list needs only the ones worth guarding. An empty list
    // leaves the first check alone.
    void walk_data()
    {
        QTest::addColumn<Scene>("scene");
        // Names a reader must say on that page: the field labels and the icon buttons' purposes.
        QTest::addColumn<QStringList>("heard");

        QTest::addRow("splash") << Scene{[] { return new SplashPage(nullptr, false); }, {}} << QStringList{};
        // Both forms are expected from one page: "Confirme a senha" belongs to signing up,
        // "Esqueci minha senha" to signing in.
        QTest::addRow("sign-in and sign-up")
            << Scene{loginPage, {}}
            << QStringList{QStringLiteral("E-mail"), QStringLiteral("Senha"), QStringLiteral("Mostrar senha"),
                           QStringLiteral("Esqueci minha senha"), QStringLiteral("Continuar"), QStringLiteral("Nome"),
                           QStringLiteral("Confirme a senha"), QStringLiteral("Ainda não tem conta? Cadastre-se"),
                           QStringLiteral("Treinar com pedidos de exemplo")};
        QTest::addRow("password reset, e-mail") << Scene{[] { return new PasswordResetPage(); }, {}}
                                                << QStringList{QStringLiteral("E-mail"), QStringLiteral("Enviar código"),
                                                               QStringLiteral("Voltar para o login")};
        // The page is built first and then moved to the code step through the shared controller,
        // the same object for page and test. Only digits 1 and 6 are asked for by name; any other
        // code field is still covered by the check for unnamed controls.
        QTest::addRow("password reset, code") << Scene{[] {
            auto *page = new PasswordResetPage();
            ControllersManager::shared<PasswordResetController>()->showStep(PasswordResetStep::code, QStringLiteral("caio@cantina.com.br"));
            return page;
        }, {}} << QStringList{QStringLiteral("Dígito 1 do código"), QStringLiteral("Dígito 6 do código"),
                              QStringLiteral("Reenviar código"), QStringLiteral("Voltar para o login")};
        // Same way in as the code row, one step further, where both password fields need names
        // that tell them apart.
        QTest::addRow("password reset, new password") << Scene{[] {
            auto *page = new PasswordResetPage();
            ControllersManager::shared<PasswordResetController>()->showStep(PasswordResetStep::password, QStringLiteral("caio@cantina.com.br"));
            return page;
        }, {}} << QStringList{QStringLiteral("Nova senha"), QStringLiteral("Confirme a nova senha"), QStringLiteral("Mostrar senha"),
                              QStringLiteral("Salvar e entrar")};
        // The names carry the role or the person, as in "Remover Caio Souza da equipe". A reader
        // reaches these buttons without seeing the line they sit on, so a bare "Remover" would not
        // say whom.
        QTest::addRow("team, owner") << Scene{[] { return TeamPreview::page(RoleEnum::user, 2); }, {}}
                                     << QStringList{QStringLiteral("Nova função"), QStringLiteral("Editar Atendente"),
                                                    QStringLiteral("Apagar função Atendente"), QStringLiteral("Incluir pessoa"),
                                                    QStringLiteral("Trocar função de Caio Souza"),
                                                    QStringLiteral("Remover Caio Souza da equipe")};
        // The first scene that opens something: the page is up and settled when the second
        // function runs. It returns null because the dialog is opened on the root, where the walk
        // starts.
        QTest::addRow("team, role form") << Scene{[] { return TeamPreview::page(RoleEnum::user, 1); }, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(FuncaoForm::ask(w.root.get(), TeamPreview::roles().first(), TeamPreview::catalogue())),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Nome da função"), QStringLiteral("Ver pedidos"), QStringLiteral("Gerenciar equipe"),
                          QStringLiteral("Salvar função"), QStringLiteral("Fechar")};
        // No member is passed, so the form is for someone new: it asks for name and e-mail and
        // ends in "Enviar convite".
        QTest::addRow("team, new member") << Scene{[] { return TeamPreview::page(RoleEnum::user, 1); }, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(MemberForm::ask(w.root.get(), TeamPreview::team(), std::nullopt)), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Nome completo"), QStringLiteral("E-mail"), QStringLiteral("Função"),
                          QStringLiteral("Enviar convite")};
        // The same form with an existing member: the expected names are now the role and "Salvar
        // função", not the invitation.
        QTest::addRow("team, member's role") << Scene{[] { return TeamPreview::page(RoleEnum::cashier, 1); }, [](AppWindow &w) -> QWidget * {
            const Team team = TeamPreview::team();
            runDetached(leaveOpen(MemberForm::ask(w.root.get(), team, team.members.first())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Função"), QStringLiteral("Salvar função")};
        // Starts from a default Setting instead of the present one, so the whole shared value is
        // replaced. It has to be published before the screen is built.
        QTest::addRow("update required") << Scene{[] {
            Setting s;
            s.updateAvailable = true;
            s.updateUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar"));
            s.installerUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar/ridodor.deb"));
            settings().setValue(s);
            return new UpdateRequiredScreen();
        }, {}} << QStringList{QStringLiteral("Baixar e instalar")};
        // The failed state is set by hand, so no download has to run and fail to get the retry
        // button.
        QTest::addRow("patch failed") << Scene{[] {
            auto *page = new PatchUpdateScreen(nullptr, std::make_unique<PatchUpdater>(QString()), false);
            page->setState(false, false, QStringLiteral("Erro"));
            return page;
        }, {}} << QStringList{QStringLiteral("Tentar novamente")};
        // The reports group is opened so that "Analítico", an entry inside it, is in the tree.
        // "Novo pedido" and the new-order bell are expected on the same page.
        QTest::addRow("home, wide") << Scene{[] { return homePage(false, true); }, {}}
                                    << QStringList{QStringLiteral("Abrir menu"), QStringLiteral("Menu do usuário"),
                                                   QStringLiteral("Pedidos"), QStringLiteral("Conexões"),
                                                   QStringLiteral("Relatórios"), QStringLiteral("Analítico"),
                                                   QStringLiteral("Impressoras"), QStringLiteral("Suporte"),
                                                   QStringLiteral("Aviso de pedido novo"), QStringLiteral("Novo pedido")};
        // At 1000 pixels wide the side bar shows icons without text. The names must still be
        // there: this catches an entry whose only name was its visible label.
        QTest::addRow("home, icons only") << Scene{[] { return homePage(false, false); }, {}, QSize(1000, 720)}
                                          << QStringList{QStringLiteral("Pedidos"), QStringLiteral("Impressoras")};
        // The menu is opened by homePage() itself and is part of the window, so no second function
        // is needed. The three theme choices must each have a name of their own.
        QTest::addRow("home, user menu") << Scene{[] { return homePage(true, false); }, {}}
                                         << QStringList{QStringLiteral("Automático"), QStringLiteral("Claro"),
                                                        QStringLiteral("Escuro"), QStringLiteral("Sair")};
        // The controllers are thrown away first, so results of another row do not show up here.
        // The sample order is then handed to the new controller before the screen is built. Its
        // provider is null: an order from no marketplace.
        QTest::addRow("orders report") << Scene{[] {
            ControllersManager::resetAll();
            Json order{{"id", 1}, {"display_id", "1042"}, {"customer", {{"name", "Ana"}}}, {"provider", nullptr},
                       {"status", "concluded"}, {"total", 42.5}, {"provider_created_at", "2025-03-01T12:00:00Z"},
                       {"order_type", "delivery"}};
            ReportController::instance()->setPreviewOrders({OrderReport::fromJson(order)}, true);
            return new ReportOrdersScreen(nullptr, false);
        }, {}} << QStringList{QStringLiteral("Data de Início"), QStringLiteral("Data de Fim"), QStringLiteral("Integração"),
                              QStringLiteral("Status do Pedido"), QStringLiteral("Tipo de Pedido"),
                              QStringLiteral("Gerar relatório"), QStringLiteral("Tentar novamente"),
                              QStringLiteral("Exportar"), QStringLiteral("Colunas"), QStringLiteral("Tabela de pedidos")};
        // The menu is a pop-up, a top-level window of its own, which a walk from the root would
        // not reach. It is returned as the widget to walk, so the names expected are the columns
        // in the menu and not those of the report behind it.
        QTest::addRow("orders report columns menu")
            << Scene{[] {
                         ControllersManager::resetAll();
                         return new ReportOrdersScreen(nullptr, false);
                     },
                     [](AppWindow &w) -> QWidget * {
                         // Found by type anywhere below the root; the page has to be pushed
                         // already, which walk() does before calling this.
                         auto *page = w.root->findChild<ReportOrdersScreen *>();
                         page->openColumnsMenu();
                         return QApplication::activePopupWidget();
                     }}
            << QStringList{QStringLiteral("Pedido"), QStringLiteral("Subtotal"), QStringLiteral("Total")};
        QTest::addRow("analytic report") << Scene{[] {
            ControllersManager::resetAll();
            return new ReportAnalyticScreen(nullptr, false);
        }, {}} << QStringList{QStringLiteral("Data de Início"), QStringLiteral("Data de Fim"), QStringLiteral("Gerar Relatório")};
        QTest::addRow("kit controls") << Scene{[] { return KitShowcase::buildControls(); }, {}}
                                      << QStringList{QStringLiteral("Nome"), QStringLiteral("Preço"),
                                                     QStringLiteral("Início"), QStringLiteral("Abrir calendário"),
                                                     QStringLiteral("Modalidade"), QStringLiteral("Limpar"),
                                                     QStringLiteral("Cliente"), QStringLiteral("Observação")};
        // The list opens in a pop-up, which is walked in place of the window. The names of the kit
        // page are therefore not heard here, only the search field and the list.
        QTest::addRow("customer picker, open")
            << Scene{[] { return KitShowcase::buildControls(); },
                     [](AppWindow &w) -> QWidget * {
                         auto *picker = w.root->findChild<CustomerSearchDropdown *>();
                         picker->open();
                         return picker->popup();
                     }}
            << QStringList{QStringLiteral("Pesquisar Cliente"), QStringLiteral("Clientes")};
        QTest::addRow("notices") << Scene{plainPage, [](AppWindow &) -> QWidget * {
            // Notices stay their real 6 s: the test clock would let them go before the walk.
            Timing::setScale(1.0);
            AppToasts::success(QStringLiteral("Pedido confirmado"), QStringLiteral("O pedido #1042 foi para a cozinha."));
            // Two notices are up at once. The list asks for "Fechar aviso" once, while the check
            // for unnamed controls covers the buttons of both.
            AppToasts::error(QString(), QStringLiteral("Sem conexão"));
            return nullptr;
        }} << QStringList{QStringLiteral("Fechar aviso")};
        // Nobody answers the question: the dialog stays open while the tree is read and its answer
        // is dropped by leaveOpen().
        QTest::addRow("confirm dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(AppDialogs::showConfirmDialog(w.root.get(), QStringLiteral("Excluir"),
                                                                QStringLiteral("Esta conexão será removida."),
                                                                QStringLiteral("Excluir conexão?"), true)),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Cancelar"), QStringLiteral("Excluir")};
        QTest::addRow("alert dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(AppDialogs::showAlertDialog(w.root.get(), new QLabel(QStringLiteral("Pedido cancelado.")),
                                                              QStringLiteral("Aviso"))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Fechar")};
        QTest::addRow("date picker") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DatePickerDialog::pick(w.root.get(), QDate(2026, 12, 14), {}, {})),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Mês anterior"), QStringLiteral("Próximo mês"), QStringLiteral("OK")};
        // Put at index 0, above what the window already holds. This needs the root's layout to be
        // a QVBoxLayout, since the cast gives null for any other kind. The root is the band's
        // parent, so the band goes when the window does.
        QTest::addRow("training band") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            auto *band = new TrainingBand(w.root.get());
            qobject_cast<QVBoxLayout *>(w.root->layout())->insertWidget(0, band);
            band->show();
            return nullptr;
        }} << QStringList{QStringLiteral("Sair do treino")};
        // There is nothing to listen for by name; the row only makes sure the overlay adds no
        // unnamed control. cleanup() takes the overlay down.
        QTest::addRow("loading") << Scene{plainPage, [](AppWindow &) -> QWidget * {
            LoadingOverlay::show(QStringLiteral("Validando suas informações, por favor aguarde..."));
            return nullptr;
        }} << QStringList{};
        QTest::addRow("free-text reason") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ReasonTextDialog::ask(w.root.get())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Digite o motivo do cancelamento"), QStringLiteral("Continuar"), QStringLiteral("Fechar")};
        QTest::addRow("storefront cancellation") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(StorefrontCancelDialog::ask(w.root.get(), QStringLiteral("1187"))), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Motivo (opcional)"), QStringLiteral("Voltar"), QStringLiteral("Cancelar pedido")};
        // The reasons come from a function the dialog calls. This one answers at once with an
        // empty list, so nothing is fetched, and the drop-down must have its label even with no
        // reason to choose.
        QTest::addRow("iFood reason") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ReasonChoiceDialog::askIfoodReason(w.root.get(), []() -> QCoro::Task<QList<IfoodCancelReason>> {
                            co_return QList<IfoodCancelReason>{};
                        })),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Selecione o motivo do cancelamento"), QStringLiteral("Continuar")};
        // Two drop-downs in one dialog, the time and the reason. Each is known to a reader by its
        // label, so each needs its own.
        QTest::addRow("delay alternative") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeAlternativeDialog::ask(w.root.get(), walkAlternative(QStringLiteral("ADDITIONAL_TIME")))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Selecione quanto tempo você precisa para entregar o pedido"),
                          QStringLiteral("Selecione o motivo do atraso"), QStringLiteral("Continuar")};
        // The other kind of alternative in the same dialog: an amount to type in place of the
        // choices.
        QTest::addRow("refund alternative") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeAlternativeDialog::ask(w.root.get(), walkAlternative(QStringLiteral("REFUND")))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Valor do Reembolso"), QStringLiteral("Continuar")};
        QTest::addRow("dispute") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            // Two pictures, so two buttons, numbered in their names to be told apart. The
            // addresses are on this machine: the row is about the buttons, not about pictures that
            // load.
            const QList<QUrl> photos{QUrl(QStringLiteral("http://127.0.0.1:9/a.png")), QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))};
            runDetached(leaveOpen(DisputeDialog::open(w.root.get(), DisputePreview::dispute(AppClock::now(), 600000, photos),
                                                      DisputePreview::order(), DisputePreview::ifoodConnection(), &walkController())),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Ver detalhes do Pedido #4821"), QStringLiteral("Abrir evidência 1"),
                          QStringLiteral("Abrir evidência 2"), QStringLiteral("Aceitar"), QStringLiteral("Recusar"),
                          QStringLiteral("Atraso"), QStringLiteral("Reembolso")};
        // The size is what such a window has left in scaled pixels: 1280 / 1.5 is 853.3, rounded
        // up to 854, and 720 / 1.5 is 480. Both answers must still be in the tree at that size.
        QTest::addRow("dispute, a 1280 × 720 window at 1.5 scale") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeDialog::open(w.root.get(), DisputePreview::dispute(AppClock::now(), 600000, {}),
                                                      DisputePreview::order(), DisputePreview::ifoodConnection(), &walkController())),
                        QStringLiteral("teste"));
            return nullptr;
        }, QSize(854, 480)} << QStringList{QStringLiteral("Aceitar"), QStringLiteral("Recusar")};
        // Two photos are needed for "Próxima foto" to make sense: with one there would be no next.
        QTest::addRow("photo viewer") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(FullscreenGallery::open(w.root.get(),
                                                          {QUrl(QStringLiteral("http://127.0.0.1:9/a.png")),
                                                           QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))},
                                                          0)),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Voltar"), QStringLiteral("Próxima foto")};
        // The count comes from the status: "pendentes" is 2, and the name heard says "Faltam 2
        // passos". The banner's sentence is itself the name of a control, so the whole text has to
        // match.
        QTest::addRow("storefront banner, set-up pending")
            << Scene{[] { return bannerPage(R"({"activation":{"pendentes":2,"proximo":"Cadastre o endereço"}})"); }, {}}
            << QStringList{QStringLiteral("Seu cardápio ainda não está no ar. Faltam 2 passos."), QStringLiteral("Novo pedido")};
        // The storefront is open, so the button offers to close it; the next row has it closed and
        // expects the opposite.
        QTest::addRow("storefront banner, open") << Scene{[] { return bannerPage(R"({"open":true,"no_ar":true})"); }, {}}
                                                 << QStringList{QStringLiteral("Fechar agora")};
        QTest::addRow("storefront banner, outside hours")
            << Scene{[] { return bannerPage(R"({"open":false,"reason":"outside_hours","next_opening_at":"2026-12-15T11:00:00"})"); }, {}}
            << QStringList{QStringLiteral("Abrir agora")};
        QTest::addRow("order alert bell") << Scene{[] { return new OrderAlertButton(); }, {}}
                                          << QStringList{QStringLiteral("Aviso de pedido novo")};
        // openMenu() returns the menu, and that is what gets walked instead of the window.
        QTest::addRow("order alert menu") << Scene{[] { return new OrderAlertButton(); }, [](AppWindow &w) -> QWidget * {
            return w.root->findChild<OrderAlertButton *>()->openMenu();
        }} << QStringList{QStringLiteral("Abrir o pedido na tela"), QStringLiteral("Tocar som ao chegar")};
        // The sample has an order for each kind of name: 1043 is the scheduled one, 1041 is new
        // and 1044 is nearly ready. The window is larger than the default for the board's columns.
        QTest::addRow("orders board") << Scene{[] { return boardPage(false); }, {}, QSize(1400, 860)}
                                      << QStringList{QStringLiteral("Agendados"), QStringLiteral("Recebido"),
                                                     QStringLiteral("Pedido #1041"), QStringLiteral("Pedido #1044"),
                                                     QStringLiteral("Confirmar"), QStringLiteral("Preparar")};
        QTest::addRow("orders board, empty") << Scene{[] { return boardPage(true); }, {}} << QStringList{};
        // Opens the order straight from the card's own function, with no board behind it. Its task
        // goes to runDetached() as it is, without leaveOpen().
        QTest::addRow("order opened from its card") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(OrderCard::openOrder(w.root.get(), walkOrder(1041, "created")), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Confirmar"), QStringLiteral("Cancelar"), QStringLiteral("Fechar")};
        QTest::addRow("counter title bar") << Scene{[] { return new BalcaoTitleBar(); }, {}}
                                           << QStringList{QStringLiteral("Recarregar"), QStringLiteral("Fechar")};
        // Each name ends in the marketplace, because the three connections repeat the same kinds
        // of button and a reader meets them one after another.
        QTest::addRow("connections") << Scene{connectionsPage, {}}
                                     << QStringList{QStringLiteral("Desconectar IFood"), QStringLiteral("Ver lojas do Delivery Much"),
                                                    QStringLiteral("Reconectar Mais Delivery"),
                                                    QStringLiteral("Excluir conexão Mais Delivery")};
        QTest::addRow("new connection") << Scene{connectionsPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ProviderFormView::ask(w.root.get())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Integração"), QStringLiteral("Adicionar a todas as equipes"), QStringLiteral("Continuar")};
        // No section is asked for, so most names belong to the one the screen opens on; "Agendas"
        // is the name of another section.
        QTest::addRow("store settings, identity")
            << Scene{[] { return storeSettingsPage(std::nullopt); }, {}}
            << QStringList{QStringLiteral("Identidade e link"), QStringLiteral("Agendas"), QStringLiteral("Escolher logo"),
                           QStringLiteral("Escolher capa"), QStringLiteral("Nome da loja"), QStringLiteral("Descrição"),
                           QStringLiteral("Telefone"), QStringLiteral("WhatsApp"), QStringLiteral("Editar"),
                           QStringLiteral("Salvar identidade e link")};
        QTest::addRow("store settings, location") << Scene{[] { return storeSettingsPage(SecaoDaLoja::local); }, {}}
                                                  << QStringList{QStringLiteral("Endereço"), QStringLiteral("Fuso horário"),
                                                                 QStringLiteral("Salvar onde fica a loja")};
        // The sample's fee mode is by neighbourhood, so that kind of area is the one on show, with
        // its own fee and remove button. The window is made taller for this long section.
        QTest::addRow("store settings, delivery")
            << Scene{[] { return storeSettingsPage(SecaoDaLoja::entrega); }, {}, QSize(1280, 1400)}
            << QStringList{QStringLiteral("Por bairro"), QStringLiteral("Por distância"), QStringLiteral("Entregas Expressas"),
                           QStringLiteral("Bairro"), QStringLiteral("Taxa"), QStringLiteral("Remover bairro"),
                           QStringLiteral("Adicionar bairro"), QStringLiteral("Pedido mínimo"), QStringLiteral("Preparo (min)"),
                           QStringLiteral("Entrega (min)"), QStringLiteral("Aceitar pedidos agendados"), QStringLiteral("Segunda"),
                           QStringLiteral("Salvar entrega")};
        // Starts as the row above and then presses the chip for distance, which must exist under
        // this object name. walk() lets the page settle again after this function, so the lines by
        // distance are there when the tree is read.
        QTest::addRow("store settings, delivery by distance")
            << Scene{[] { return storeSettingsPage(SecaoDaLoja::entrega); },
                     [](AppWindow &w) -> QWidget * {
                         w.root->findChild<QAbstractButton *>(QStringLiteral("chip_distance"))->click();
                         return nullptr;
                     },
                     QSize(1280, 1400)}
            << QStringList{QStringLiteral("Distância"), QStringLiteral("Remover faixa"), QStringLiteral("Adicionar faixa")};
        QTest::addRow("store settings, pickup") << Scene{[] { return storeSettingsPage(SecaoDaLoja::retirada); }, {}, QSize(1280, 1200)}
                                                << QStringList{QStringLiteral("Aceitar pedidos para retirada"),
                                                               QStringLiteral("Alterar endereço"), QStringLiteral("Pedido mínimo")};
        // "Dinheiro" is not among the store's methods, only among those it could take, and still
        // has to be heard: a method that is off needs a name to be switched on.
        QTest::addRow("store settings, payment") << Scene{[] { return storeSettingsPage(SecaoDaLoja::pagamento); }, {}}
                                                 << QStringList{QStringLiteral("Pix com chave"), QStringLiteral("Dinheiro"),
                                                                QStringLiteral("Chave Pix")};
        // The sample notice has an end, 31 December at 20:00, so the date and the time fields are
        // expected along with the switch.
        QTest::addRow("store settings, notice") << Scene{[] { return storeSettingsPage(SecaoDaLoja::aviso); }, {}}
                                                << QStringList{QStringLiteral("Aviso"), QStringLiteral("Tirar do ar numa data"),
                                                               QStringLiteral("Sai do ar em"), QStringLiteral("Sai do ar às"),
                                                               QStringLiteral("Salvar aviso")};
        // At 700 pixels wide the open section needs a way back to the list of sections. A section
        // is chosen on purpose: the way back belongs to a section, not to the list.
        QTest::addRow("store settings, narrow") << Scene{[] { return storeSettingsPage(SecaoDaLoja::pagamento); }, {}, QSize(700, 720)}
                                                << QStringList{QStringLiteral("Voltar para a lista")};
        // Both sections are placed on a bare page, apart from the settings screen. The page is
        // their parent, so they are deleted with it.
        QTest::addRow("coupons and schedules, empty") << Scene{[] {
            auto *page = new QWidget();
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new CouponsSection(page));
            layout->addWidget(new AvailabilitiesSection(page));
            return page;
        }, {}} << QStringList{QStringLiteral("Novo cupom"), QStringLiteral("Nova agenda")};
        // The code and the schedule's name come from the samples, so a row that stops naming its
        // control after the data fails here.
        QTest::addRow("coupon and schedule rows") << Scene{[] {
            auto *page = new QWidget();
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new CouponRow(walkCoupon(), page));
            layout->addWidget(new AvailabilityRow(walkSchedule(), page));
            return page;
        }, {}} << QStringList{QStringLiteral("BEMVINDO15"), QStringLiteral("Remover"), QStringLiteral("Almoço executivo")};
        // Given a coupon, so the dialog edits it. The coupon is a percentage with a ceiling, which
        // is why "Percentual" and "Desconto máximo" are in the list.
        QTest::addRow("coupon dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(CouponForm::show(w.root.get(), walkSave, {{QStringLiteral("fixed"), QStringLiteral("Valor fixo")}},
                                                   walkCoupon())),
                        QStringLiteral("teste"));
            return nullptr;
        }, QSize(1280, 900)} << QStringList{QStringLiteral("Código"), QStringLiteral("Desconto"), QStringLiteral("Percentual"),
                                            QStringLiteral("Desconto máximo"), QStringLiteral("Pedido mínimo"),
                                            QStringLiteral("Vale de"), QStringLiteral("até"), QStringLiteral("Limite total de usos"),
                                            QStringLiteral("Um uso por cliente"), QStringLiteral("Só para quem nunca pediu aqui"),
                                            QStringLiteral("Cupom ativo"), QStringLiteral("Cancelar"), QStringLiteral("Salvar")};
        // The sample's one period, Monday from 11:00 to 15:00, accounts for the start and end
        // fields; the days without hours account for "sem período".
        QTest::addRow("schedule dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(AvailabilityForm::show(w.root.get(), walkSave, walkSchedule())), QStringLiteral("teste"));
            return nullptr;
        }, QSize(1280, 900)} << QStringList{QStringLiteral("Nome da agenda"), QStringLiteral("Segunda"),
                                            QStringLiteral("Início do período"), QStringLiteral("Fim do período"),
                                            QStringLiteral("sem período"), QStringLiteral("Cancelar"), QStringLiteral("Salvar")};
        // 10 is the id of "Pizzas", the category the product is in. The menu's groups and tags are
        // passed along, so "Borda" and "Vegano" have to be heard in the form.
        QTest::addRow("product dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            const Catalog menu = walkMenu();
            CatalogProductForm::Save save = [](Json, std::optional<QByteArray>, std::optional<QString>) { return walkNoSave(); };
            runDetached(leaveOpen(CatalogProductForm::show(w.root.get(), menu.availabilities, menu.availableTags, 10, save,
                                                           menu.optionGroups, menu.categories.first().items.first())),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Trocar"), QStringLiteral("Remover"), QStringLiteral("ou colar um link"),
                          QStringLiteral("Nome"), QStringLiteral("Descrição"), QStringLiteral("Preço"), QStringLiteral("Preço cheio"),
                          QStringLiteral("Agenda"), QStringLiteral("Serve quantas pessoas"), QStringLiteral("Sugerir no carrinho"),
                          QStringLiteral("Vegano"), QStringLiteral("Borda"), QStringLiteral("Cancelar"), QStringLiteral("Salvar")};
        // No category is passed, only the schedules to choose from, so the fields are walked as
        // for a new one.
        QTest::addRow("category dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            CatalogCategoryForm::Save save = [](QString, QString, std::optional<qint64>) { return walkNoSave(); };
            runDetached(leaveOpen(CatalogCategoryForm::show(w.root.get(), walkMenu().availabilities, save)), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Nome da categoria"), QStringLiteral("Descrição (opcional)"), QStringLiteral("Agenda"),
                          QStringLiteral("Cancelar"), QStringLiteral("Salvar")};
        // The editor stands as a page, not in a dialog. Its steppers and icon buttons show little
        // or no text, so names such as "Diminuir mínimo" and "Arrastar para reordenar" are all a
        // reader has.
        QTest::addRow("option group editor") << Scene{[] { return new OptionGroupEditor(walkMenu().optionGroups.first()); }, {}}
                                             << QStringList{QStringLiteral("Nome do grupo"), QStringLiteral("O cliente é obrigado a escolher"),
                                                            QStringLiteral("Diminuir mínimo"), QStringLiteral("Aumentar máximo"),
                                                            QStringLiteral("Arrastar para reordenar"), QStringLiteral("Foto da opção"),
                                                            QStringLiteral("Adicionar foto"), QStringLiteral("Nome da opção"),
                                                            QStringLiteral("Preço"), QStringLiteral("Máximo desta opção"),
                                                            QStringLiteral("Remover opção"), QStringLiteral("Adicionar opção"),
                                                            QStringLiteral("Excluir"), QStringLiteral("Cancelar"),
                                                            QStringLiteral("Salvar grupo")};
    }

    // One pass per row: window, page, a pause, the optional second step, another pause, then the
    // walk. The window is local, so the page and anything left open on it go away at the end of
    // the row.
    void walk()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, heard);
        AppWindow window(scene.size);
        window.navigator->push(scene.page());
        settle();
        QWidget *top = window.root.get();
        // An empty function means the page alone is the scene. The pause after it comes whether or
        // not another widget was returned, since a dialog opened on the window needs time as well.
        if (scene.after) {
            if (QWidget *other = scene.after(window))
                top = other;
            settle();
        }
        const Walk found = walkWidget(top);
        // Checked before the expected names, and prints all the unnamed controls of the scene
        // together, one per line, so one run shows all there is to mend on that page.
        QVERIFY2(found.unnamed.isEmpty(), qPrintable(QStringLiteral("sem nome:\n  ") + found.unnamed.join(QStringLiteral("\n  "))));
        // The match is exact, capitals and punctuation included. On failure the names that were
        // heard are printed, which makes a changed label easy to spot.
        for (const QString &name : heard)
            QVERIFY2(found.names.contains(name), qPrintable(name + QStringLiteral(" não está em: ") + found.names.join(QStringLiteral(", "))));
    }

    // Painted controls tell a reader what they are and in which state they are.
    void paintedControlsActAsWhatTheyLookLike()
    {
        // On the stack and without a window: a control can be asked for its interface without
        // being shown.
        SwitchControl sound(QStringLiteral("Som"));
        sound.setChecked(true);
        auto *switchIface = QAccessible::queryAccessibleInterface(&sound);
        QCOMPARE(switchIface->role(), QAccessible::CheckBox);
        QCOMPARE(switchIface->text(QAccessible::Name), QStringLiteral("Som"));
        // "Checkable" and "checked" are separate: without the first, a reader has no reason to say
        // that the control is off.
        QVERIFY(switchIface->state().checkable);
        QVERIFY(switchIface->state().checked);

        CheckboxControl featured(QStringLiteral("Destaque"));
        auto *checkIface = QAccessible::queryAccessibleInterface(&featured);
        QCOMPARE(checkIface->role(), QAccessible::CheckBox);
        QVERIFY(checkIface->state().checkable);
        QVERIFY(!checkIface->state().checked);
        // Asked for before it is used, as an interface without actions gives null here. The toggle
        // then goes through the reader's own path, and the check after it is on the control, so
        // the action must change the real state.
        QVERIFY(checkIface->actionInterface());
        checkIface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(featured.isChecked());

        // The theme switch is three choices of which one is on.
        ThemeModeSwitch modes;
        // Compared with the shared theme mode, not with a fixed choice, so the loop proves both
        // that the current mode is on and that the other two are off.
        for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
            QAccessibleInterface *choice = QAccessible::queryAccessibleInterface(modes.button(mode));
            QCOMPARE(choice->role(), QAccessible::RadioButton);
            QCOMPARE(choice->state().checked, mode == themeMode().value());
        }

        AppWindow window(QSize(1280, 720));
        auto *home = homePage(false, false);
        window.navigator->push(home);
        settle();
        auto *orders = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_orders"));
        auto *printers = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_printers"));
        auto *reports = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports"));
        // findChild() gives null for a name that is not there, and all three pointers are used
        // from here on.
        QVERIFY(orders && printers && reports);
        QAccessibleInterface *ordersIface = QAccessible::queryAccessibleInterface(orders);
        // An entry that leads to a page is a tab, and being selected says which page is open. The
        // reports group only opens and closes, so further down it is a button that can expand.
        QCOMPARE(ordersIface->role(), QAccessible::PageTab);
        QVERIFY(ordersIface->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(printers)->state().selected);

        // The reader's press goes to the page, as a click would.
        QAccessibleInterface *printersIface = QAccessible::queryAccessibleInterface(printers);
        printersIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Compared at once, without waiting: the press has to change the screen before doAction()
        // returns.
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum::printers);

        QAccessibleInterface *reportsIface = QAccessible::queryAccessibleInterface(reports);
        QCOMPARE(reportsIface->role(), QAccessible::Button);
        QVERIFY(reportsIface->state().expandable);
        QVERIFY(!reportsIface->state().expanded);
        reports->click();
        settle();
        // Looked up again because opening the group rebuilds the list, and the pointer from before
        // may no longer be the entry on show.
        reports = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports"));
        QVERIFY(QAccessible::queryAccessibleInterface(reports)->state().expanded);
    }
};

RIDODOR_TEST_MAIN(TestA11yTree)
#include "test_a11y_tree.moc"
