/*
 * Builds the fixture shots of the menu page. The page callback of a shot signs in a fixture user,
 * writes the catalog and store settings into the shared state and then creates a CatalogScreen
 * over them. That state is global and outlives a shot, so all three are set again for every page,
 * with an empty value where the shot has no data. Callbacks that run after layout find the screen
 * under the root and drive it, either into the complements tab or into the middle of a drag. The
 * loading shot instead relies on a request to a local server that never replies.
 */
#include "gallery_catalog.h"

#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "dispute_preview.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_complements_tab.h"
#include "views/screens/catalog/catalog_drag_handle.h"
#include "views/screens/catalog/catalog_reorder_column.h"
#include "views/screens/catalog/catalog_screen.h"
#include "views/screens/catalog/option_group_list.h"

#include <QTabBar>
#include <QTcpServer>
#include <QTest>

namespace {
const QSize kCatWindow(1280, 900);

// One picture server serves the whole process. It is created on first use and never deleted, so
// the photo addresses placed in a fixture menu keep answering while later shots render.
PreviewPictureServer &catPictures()
{
    static PreviewPictureServer *server = [] {
        auto *s = new PreviewPictureServer();
        s->start();
        return s;
    }();
    return *server;
}

// A backend that takes every call and never answers.
void catStartHangingLoad()
{
    // Port 0 lets the system pick a free port. Nothing reads from or writes to the connections, so
    // a request stays open without an answer. The server is never deleted, because closing it
    // would end the load with an error.
    static QTcpServer *silent = [] {
        auto *server = new QTcpServer();
        server->listen(QHostAddress::LocalHost, 0);
        return server;
    }();
    // A load that is already running is left alone, so building the page more than once does not
    // pile up requests.
    if (CatalogController::instance()->loading())
        return;
    // These variables belong to the whole process. They are saved here and put back below, so that
    // later requests do not also go to the silent server.
    const QByteArray backend = qgetenv("RIDODOR_BACKEND_URL");
    const QByteArray timeout = qgetenv("RIDODOR_HTTP_TIMEOUT_MS");
    const QByteArray deadline = qgetenv("RIDODOR_HTTP_DEADLINE_MS");
    qputenv("RIDODOR_BACKEND_URL", QStringLiteral("http://127.0.0.1:%1/api/").arg(silent->serverPort()).toUtf8());
    // 86400000 ms is 24 hours (24 × 60 × 60 × 1000), for both the timeout and the deadline, so
    // neither ends the load while the gallery is running.
    qputenv("RIDODOR_HTTP_TIMEOUT_MS", "86400000");
    qputenv("RIDODOR_HTTP_DEADLINE_MS", "86400000");
    runDetached(CatalogController::instance()->doGetCatalog(), QStringLiteral("galeria"));
    // The old values return as soon as runDetached does, so only code that reads the variables
    // during that call sees the silent server. If the load read its address later, after a
    // suspension, this shot would stop working.
    qputenv("RIDODOR_BACKEND_URL", backend);
    qputenv("RIDODOR_HTTP_TIMEOUT_MS", timeout);
    qputenv("RIDODOR_HTTP_DEADLINE_MS", deadline);
}

// Only the read-only user gets an explicit role and permission list. The editor keeps whatever a
// new User starts with, so a change to those defaults also changes what the editor shots show.
void catSignedIn(bool editor)
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = editor ? QStringLiteral("Marta Albuquerque") : QStringLiteral("Caio (caixa)");
    user->email = QStringLiteral("marta@cantinadamarta.com.br");
    user->authenticated = true;
    if (!editor) {
        user->role = RoleEnum::cashier;
        user->permissions = {QStringLiteral("verPedidos"), QStringLiteral("verCardapio")};
    }
    currentUser().setValue(user);
}

// Prices are in cents, so 4590 is 45.90. `original` is a Json so that nullptr can stand for no
// earlier price, and a negative `photo` gives an empty image list. A null description is turned
// into JSON null explicitly, since a JSON string cannot be built from a null pointer.
Json catProduct(qint64 id, qint64 category, const char *name, const char *description, qint64 price, Json original,
                int photo, bool paused = false, bool suggested = false, int groups = 0)
{
    Json images = Json::array();
    if (photo >= 0)
        images.push_back({{"url", catPictures().photo(photo).toString().toStdString()}});
    // With `groups` at 2 the product links to ids 900 and 901. No option group in catDemoMenu has
    // such an id, so a lookup by id would find nothing.
    Json linked = Json::array();
    for (int i = 0; i < groups; ++i)
        linked.push_back({{"id", 900 + i}, {"name", "Grupo"}});
    return {{"id", id}, {"category_id", category}, {"name", name},
            {"description", description ? Json(description) : Json(nullptr)}, {"price_cents", price},
            {"original_price_cents", original}, {"status", paused ? "unavailable" : "available"}, {"images", images},
            {"suggested", suggested}, {"option_groups", linked}};
}

// The products cover the display cases between them: discounted, paused, suggested, without a
// photo, without a description, and with linked groups. Other code here depends on the order and
// ids: the dragging shot expects "Bebidas" (id 20) at position 1 after "Pizzas salgadas" (id 10),
// and the complements shots select the group at index 0.
Catalog catDemoMenu()
{
    Json pizzas = {{"id", 10}, {"name", "Pizzas salgadas"}, {"items", Json::array({
        catProduct(101, 10, "Margherita", "Molho de tomate, muçarela, manjericão fresco", 4590, 5290, 0, false, true, 2),
        catProduct(102, 10, "Calabresa acebolada", "Calabresa artesanal, cebola roxa e azeitonas", 4890, nullptr, 2, true),
        catProduct(103, 10, "Portuguesa", "Presunto, ovos, ervilha, cebola e muçarela", 5290, nullptr, 1, false, false, 1),
        catProduct(104, 10, "Quatro queijos", "Muçarela, provolone, parmesão e gorgonzola", 5690, nullptr, -1)})}};
    Json drinks = {{"id", 20}, {"name", "Bebidas"}, {"items", Json::array({
        catProduct(201, 20, "Coca-Cola 2 L", nullptr, 1400, nullptr, 3),
        catProduct(202, 20, "Suco de laranja 500 ml", "Natural, sem açúcar", 1100, nullptr, -1, false, true),
        catProduct(203, 20, "Água mineral sem gás", nullptr, 450, nullptr, -1)})}};
    Json desserts = {{"id", 30}, {"name", "Sobremesas"}, {"items", Json::array({
        catProduct(301, 30, "Petit gâteau com sorvete", "Chocolate meio amargo e sorvete de creme", 2490, 2990, 1),
        catProduct(302, 30, "Pudim de leite", nullptr, 1290, nullptr, -1)})}};
    Json empty = {{"id", 40}, {"name", "Combos da semana"}, {"items", Json::array()}};
    // The limits give an optional group (0 to 1), a required one (1 to 1) and a multiple choice (0
    // to 5) that no product uses. Several options leave out price, status or image, so the parser
    // has to fill those in.
    Json groups = Json::array({
        {{"id", 1}, {"name", "Borda recheada"}, {"description", "Escolha a borda da sua pizza."}, {"min_permitted", 0},
         {"max_permitted", 1}, {"used_in", 4}, {"options", Json::array({
             {{"id", 11}, {"name", "Catupiry"}, {"price_cents", 900}, {"image_url", catPictures().photo(1).toString().toStdString()}},
             {{"id", 12}, {"name", "Cheddar"}, {"price_cents", 900}},
             {{"id", 13}, {"name", "Chocolate"}, {"price_cents", 1100}, {"status", "unavailable"}}})}},
        {{"id", 2}, {"name", "Ponto da carne"}, {"min_permitted", 1}, {"max_permitted", 1}, {"used_in", 1}, {"options", Json::array({
             {{"id", 21}, {"name", "Mal passada"}}, {{"id", 22}, {"name", "Ao ponto"}, {"default_quantity", 1}},
             {{"id", 23}, {"name", "Bem passada"}}})}},
        {{"id", 3}, {"name", "Adicionais"}, {"min_permitted", 0}, {"max_permitted", 5}, {"used_in", 0}, {"options", Json::array({
             {{"id", 31}, {"name", "Bacon"}, {"price_cents", 600}}, {{"id", 32}, {"name", "Ovo"}, {"price_cents", 300}}})}}});
    Json menu = {{"catalog", {{"id", 1}, {"name", "Cardápio"}, {"categories", Json::array({pizzas, drinks, desserts, empty})},
                              {"option_groups", groups}}},
                 {"merchant", {{"id", 5}, {"name", "Cantina da Marta"}, {"storefront_url", "https://ridodor.app/cantina-da-marta"}}}};
    return Catalog::fromJson(menu);
}

Catalog catEmptyMenu()
{
    return Catalog::fromJson(Json::parse(R"({"catalog":{"id":1,"categories":[]},"merchant":{"id":5,"name":"Cantina da Marta"}})"));
}

// Two of the three steps stay undone although the store is already published. The label doubles as
// the key, so labels must stay distinct.
StoreSettings catChecklist()
{
    StoreSettings s;
    Activation a;
    a.published = true;
    a.canPublish = true;
    for (const auto &[label, done] : QList<QPair<QString, bool>>{{QStringLiteral("Endereço da loja"), true},
                                                                  {QStringLiteral("Horários de funcionamento"), false},
                                                                  {QStringLiteral("Formas de pagamento"), false}}) {
        ActivationStep step;
        step.key = label;
        step.label = label;
        step.done = done;
        a.steps << step;
    }
    s.activation = a;
    return s;
}

// Passing nullopt clears what an earlier shot stored. The state has to be written before the
// screen is created, so that its first display already has the right data.
QWidget *catPage(bool editor, std::optional<Catalog> menu, std::optional<StoreSettings> settings = std::nullopt)
{
    catSignedIn(editor);
    catalog().setValue(std::move(menu));
    storeSettings().setValue(std::move(settings));
    return new CatalogScreen(nullptr, false);
}

// `select` is an index into the option groups, and -1 opens the tab with nothing selected. With
// `duplicate` the panel receives a copy made by the group instead of the group itself.
void catShowComplements(QWidget *root, int select, bool duplicate)
{
    auto *page = root->findChild<CatalogScreen *>();
    if (!page)
        return;
    page->tabs()->setCurrentIndex(1);
    // Without a catalog the list is empty, and the range check below then skips the selection.
    const QList<CatalogOptionGroup> groups = catalog().value() ? catalog().value()->optionGroups : QList<CatalogOptionGroup>();
    if (select >= 0 && select < groups.size())
        page->complementsTab()->select(duplicate ? groups[select].duplicate() : groups[select]);
}
} // namespace

QList<Gallery::Shot> GalleryCatalog::shots()
{
    QList<Gallery::Shot> list;
    list << Gallery::Shot{QStringLiteral("catalog-loading"), kCatWindow, [] {
                              // A first load that the backend never answers: the skeleton stays.
                              catStartHangingLoad();
                              // The load must already be running when the screen is created, and
                              // nullopt removes any menu that could be shown in place of the
                              // skeleton.
                              return catPage(true, std::nullopt);
                          }, {}};
    list << Gallery::Shot{QStringLiteral("catalog-empty"), kCatWindow, [] { return catPage(true, catEmptyMenu()); }, {}};
    list << Gallery::Shot{QStringLiteral("catalog-menu"), kCatWindow, [] { return catPage(true, catDemoMenu()); }, {}};
    list << Gallery::Shot{QStringLiteral("catalog-menu-narrow"), QSize(760, 1000), [] { return catPage(true, catDemoMenu()); }, {}};
    list << Gallery::Shot{QStringLiteral("catalog-checklist"), kCatWindow,
                          [] { return catPage(true, catDemoMenu(), catChecklist()); }, {}};
    // Same menu as "catalog-menu"; only the signed-in user differs.
    list << Gallery::Shot{QStringLiteral("catalog-readonly"), kCatWindow, [] { return catPage(false, catDemoMenu()); }, {}};
    list << Gallery::Shot{QStringLiteral("catalog-dragging"), kCatWindow, [] { return catPage(true, catDemoMenu()); },
                          [](QWidget *root) {
                              auto *page = root->findChild<CatalogScreen *>();
                              if (!page)
                                  return;
                              CatalogCategorySection *drinks = page->categoryList()->sectionFor(20);
                              CatalogCategorySection *pizzas = page->categoryList()->sectionFor(10);
                              if (!drinks || !pizzas)
                                  return;
                              // Held by the handle, halfway up the first category.
                              CatalogReorderColumn *column = page->categoryList()->column();
                              // Index 1 is the position of "Bebidas" in the fixture menu and must
                              // match the section looked up above. Both drag points are global
                              // coordinates, and no drop follows, so the picture catches the drag
                              // in progress.
                              column->beginDrag(1, drinks->handle()->mapToGlobal(QPoint(5, 5)));
                              column->dragTo(pizzas->mapToGlobal(QPoint(40, 10)));
                          }};
    list << Gallery::Shot{QStringLiteral("catalog-complements"), kCatWindow, [] { return catPage(true, catDemoMenu()); },
                          [](QWidget *root) { catShowComplements(root, 0, false); }};
    list << Gallery::Shot{QStringLiteral("catalog-complements-none"), kCatWindow, [] { return catPage(true, catDemoMenu()); },
                          [](QWidget *root) { catShowComplements(root, -1, false); }};
    list << Gallery::Shot{QStringLiteral("catalog-complements-narrow"), QSize(760, 900), [] { return catPage(true, catDemoMenu()); },
                          [](QWidget *root) { catShowComplements(root, 0, true); }};
    list << Gallery::Shot{QStringLiteral("catalog-complements-empty"), kCatWindow, [] { return catPage(true, catEmptyMenu()); },
                          [](QWidget *root) { catShowComplements(root, -1, false); }};
    return list;
}
