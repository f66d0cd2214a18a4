/*
 * Drives the catalog screen of a Qt desktop app end to end: a window shows the page, a local fake
 * HTTP server plays the backend, and the tests click, drag and read widgets, then check the shown
 * texts and the requests the server recorded. Most tests go through openPage, which sets the user,
 * scripts the replies, pushes the screen and waits for the shared catalog state to fill. Others
 * check a static text function or a lone widget without a window. User, catalog and store settings
 * live in global state, so cleanup empties them after each test. A reply has to be scripted before
 * the action that asks for it.
 */
#include "test_registry.h"
#include "app_window.h"
#include "catalog_page_fixtures.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "fake_http_server.h"
#include "helpers/app_dialog.h"
#include "helpers/app_settings.h"
#include "helpers/loading_overlay.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/catalog/option_group_editor.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/custom_button.h"
#include "views/screens/catalog/catalog_activation_notice.h"
#include "views/screens/catalog/catalog_add_product_band.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_complements_tab.h"
#include "views/screens/catalog/catalog_drag_handle.h"
#include "views/screens/catalog/catalog_empty_state.h"
#include "views/screens/catalog/catalog_hover_icon.h"
#include "views/screens/catalog/catalog_product_tile.h"
#include "views/screens/catalog/catalog_screen.h"
#include "views/screens/catalog/option_group_card.h"
#include "views/screens/catalog/option_group_list.h"
#include "views/screens/catalog/option_group_view.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace CatalogPageFixtures;

namespace {
// The user is parsed from JSON, so its permissions pass through User::fromJson. The editor has the
// role "user" and no permission list; the other is a cashier whose list holds the two viewing
// permissions but not "editarCardapio", which is what makes the page read-only.
std::shared_ptr<User> catalogPageUser(bool editor)
{
    const QByteArray json = editor ? QByteArray(R"({"id":1,"name":"Marta","email":"m@c.br","api_token":"tok","role":"user"})")
                                   : QByteArray(R"({"id":2,"name":"Caixa","email":"c@c.br","api_token":"tok","role":"cashier",)"
                                                R"("permissions":["verPedidos","verCardapio"]})");
    auto user = std::make_shared<User>(User::fromJson(Json::parse(json.toStdString())));
    // The JSON has a token but no field for this flag, so it is set by hand.
    user->authenticated = true;
    return user;
}

// Uses isVisibleTo(root), so a button on a hidden tab is left out while the result does not depend
// on root itself being on screen. A visible button without text still adds an empty string, so an
// empty list means no visible CustomButton at all.
QStringList visibleButtonTexts(QWidget *root)
{
    QStringList out;
    for (CustomButton *b : root->findChildren<CustomButton *>())
        if (b->isVisibleTo(root))
            out << b->text();
    return out;
}

// Drags a row by its handle, as a hand would: press, move over the target, release there.
void dragHandleTo(CatalogDragHandle *handle, QWidget *target, bool above)
{
    // Both ends are worked out before the press, from the layout as it stands before the drag.
    const QPoint start(handle->width() / 2, handle->height() / 2);
    // Two pixels inside the target's top or bottom edge: for a row 60 high, y is 2 to drop above
    // it and 58 to drop below it.
    const QPoint targetPoint = target->mapToGlobal(QPoint(target->width() / 2, above ? 2 : target->height() - 2));
    // Mouse events carry positions relative to the widget that receives them, so the target point
    // is turned into the handle's coordinates. It usually lies outside the handle and may be
    // negative.
    const QPoint local = handle->mapFromGlobal(targetPoint);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    // The press grabbed the pointer: the moves reach the handle wherever they are.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(targetPoint), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the handle has processed the move, so the release always comes
    // second. The event names no changed button but lists the left one as held, which is how Qt
    // describes a move during a drag.
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, local);
}

// Comparing parsed values keeps the tests independent of the spacing in the body that was sent.
Json requestJson(const FakeHttpServer::Request &r) { return Json::parse(r.body.toStdString()); }

// Keeps the order of sections(), which the drag test takes as the order on screen.
QList<qint64> sectionIds(CatalogCategoryList *list)
{
    QList<qint64> ids;
    for (CatalogCategorySection *s : list->sections())
        ids << s->categoryId();
    return ids;
}

// All other settings keep their defaults. An empty optional stands for a store without an
// activation checklist.
StoreSettings settingsWith(std::optional<Activation> activation)
{
    StoreSettings s;
    s.activation = std::move(activation);
    return s;
}

// The flags are independent of the steps, so a test can ask for a store that is unpublished with
// all its steps done.
Activation activationOf(bool published, bool canPublish, const QList<bool> &done)
{
    Activation a;
    a.published = published;
    a.canPublish = canPublish;
    int i = 0;
    for (bool d : done) {
        ActivationStep step;
        // The key uses i before the increment and the label after it, so the first step is "k0"
        // with "Passo 1" and the second "k1" with "Passo 2". For {true, false} the pending step is
        // therefore "Passo 2", the name the notice test expects.
        step.key = QStringLiteral("k%1").arg(i);
        step.label = QStringLiteral("Passo %1").arg(++i);
        step.done = d;
        a.steps << step;
    }
    return a;
}

// Gives the last dialog in the list openOn returns, or null when none is open, so it also works as
// a condition for qWaitFor.
AppDialog *openDialog(QWidget *root)
{
    const auto dialogs = AppDialog::openOn(root);
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}
} // namespace

// One instance serves the whole run: QtTest calls initTestCase once, then init, the test and
// cleanup for each test function and again for each data row. Whatever a test leaves in a member
// or in global state would reach the next one.
class TestCatalogPage : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once, and its address is put in the environment once, so reset() between tests has
    // to leave it listening on the same port.
    FakeHttpServer m_server;
    // Declared after the server, so it is destroyed before it and no page outlives the backend it
    // talks to.
    std::unique_ptr<AppWindow> m_window;

    // Returns null when the menu does not arrive within ten seconds, and callers check for that
    // with QVERIFY(page). The check cannot sit in here, because QVERIFY expands to a plain return
    // and this method returns a pointer. Replies a test scripted earlier stay in place; this adds
    // two more.
    CatalogScreen *openPage(bool editor, const QByteArray &menu, QSize size = QSize(1200, 900))
    {
        // The user comes first, because the page takes from it whether editing is allowed.
        currentUser().setValue(catalogPageUser(editor));
        m_server.onJson("GET", "/api/catalog", 200, menu);
        // With this reply failing, no activation checklist comes from the server. Tests that need
        // one put it into storeSettings() themselves.
        m_server.onJson("GET", "/api/catalog/store", 500, R"({"message":"fora"})");
        m_window = std::make_unique<AppWindow>(size);
        // Nothing here deletes the page. The returned pointer is for use within the test, before
        // cleanup drops the window.
        auto *page = new CatalogScreen(nullptr, true);
        m_window->navigator->push(page);
        if (!QTest::qWaitFor([] { return catalog().value().has_value(); }, 10000))
            return nullptr;
        // The shared state can be filled before the widgets are laid out. This lets the event loop
        // run, so that clicks and drags, which depend on geometry, find the rows in place.
        QTest::qWait(20);
        return page;
    }

private slots:
    // If the server does not start, the failed QVERIFY makes QtTest skip the tests. The address
    // ends in "/api/", which is why the scripted paths begin with that prefix. It is set before
    // any window exists.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // Runs before each data row too, so a test must script its own replies even if an earlier one
    // used the same path.
    void init() { m_server.reset(); }

    // QtTest calls this after a failed test as well. The window goes first: clearing the catalog
    // or the user while the page is alive would make it react to the change in the middle of
    // teardown.
    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    // Without "editarCardapio": no buttons, handles or row actions; rows do nothing on click; the
    // empty states use the read-only texts.
    void readOnlyShowsNothingThatChanges()
    {
        CatalogScreen *page = openPage(false, kMenu);
        QVERIFY(page);
        QVERIFY(!page->editable());
        QCOMPARE(page->title()->text(), QStringLiteral("Pizzaria Bella"));
        QVERIFY(page->copyableLink() && page->copyableLink()->isVisibleTo(page));
        QCOMPARE(page->copyableLink()->link(), QStringLiteral("https://loja.exemplo.com.br/bella"));
        QVERIFY(!page->caption()->isVisibleTo(page));
        QVERIFY(page->findChildren<CatalogDragHandle *>().isEmpty());
        QVERIFY(page->findChildren<CatalogHoverIcon *>().isEmpty());
        QVERIFY(page->findChildren<CatalogAddProductBand *>().isEmpty());
        // Holds for the whole page, not just the products, since the search starts at its root.
        QVERIFY(visibleButtonTexts(page).isEmpty());
        QSignalSpy forms(page, &CatalogScreen::productFormRequested);
        CatalogProductTile *tile = page->categoryList()->sectionFor(10)->tileFor(101);
        QVERIFY(tile);
        // mouseClick delivers press and release before it returns, so the count can be checked
        // without waiting.
        QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QCOMPARE(forms.count(), 0);
        // The group list has no "Duplicar grupo" and the panel invites to look, not to edit.
        page->tabs()->setCurrentIndex(1);
        QVERIFY(visibleButtonTexts(page->complementsTab()).isEmpty());
        QCOMPARE(page->complementsTab()->findChild<QLabel *>(QStringLiteral("noGroupSelected"))->text(),
                 QStringLiteral("Escolha um grupo à esquerda para ver as opções e os preços."));

        // The empty menu, read-only.
        catalog().setValue(Catalog::fromJson(Json::parse(kEmptyMenu.toStdString())));
        // Needed before the visibility check, since a widget on a tab that is not current does not
        // count as visible to the page.
        page->tabs()->setCurrentIndex(0);
        QVERIFY(page->productsEmptyState()->isVisibleTo(page));
        QVERIFY(!page->productsEmptyState()->button());
        QCOMPARE(page->productsEmptyState()->findChild<QLabel *>(QStringLiteral("emptyText"))->text(),
                 QStringLiteral("Nenhum produto cadastrado ainda."));
        QCOMPARE(page->complementsTab()->emptyState()->findChild<QLabel *>(QStringLiteral("emptyText"))->text(),
                 QStringLiteral("Nenhum grupo de complementos cadastrado ainda."));
    }

    // The editor's side of the empty states: the same two places as in the read-only test, here
    // with a title, a longer text and a button that starts the first category or group.
    void editorEmptyStates()
    {
        CatalogScreen *page = openPage(true, kEmptyMenu);
        QVERIFY(page);
        QCOMPARE(page->caption()->isVisibleTo(page), true);
        QCOMPARE(page->caption()->text(), QStringLiteral("Monte o cardápio para publicá-lo depois."));
        CatalogEmptyState *empty = page->productsEmptyState();
        QVERIFY(empty->isVisibleTo(page));
        QCOMPARE(empty->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("Seu cardápio está vazio"));
        QCOMPARE(empty->findChild<QLabel *>(QStringLiteral("emptyText"))->text(),
                 QStringLiteral("Comece criando uma categoria — Pizzas, Bebidas, Sobremesas — e depois cadastre os produtos dela."));
        QVERIFY(empty->button());
        QCOMPARE(empty->button()->text(), QStringLiteral("Criar primeira categoria"));
        QSignalSpy categoryForms(page, &CatalogScreen::categoryFormRequested);
        QTest::mouseClick(empty->button(), Qt::LeftButton);
        // The page only emits the request for a form; the test listens to the signal and expects
        // one emission per click.
        QCOMPARE(categoryForms.count(), 1);

        page->tabs()->setCurrentIndex(1);
        CatalogComplementsTab *tab = page->complementsTab();
        QVERIFY(tab->emptyState()->isVisibleTo(page));
        QCOMPARE(tab->emptyState()->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(),
                 QStringLiteral("Nenhum grupo de complementos"));
        QCOMPARE(tab->emptyState()->button()->text(), QStringLiteral("Criar primeiro grupo"));
        // Starting the first group leaves the empty state for the new, unsaved group.
        QTest::mouseClick(tab->emptyState()->button(), Qt::LeftButton);
        QVERIFY(!tab->emptyState()->isVisibleTo(page));
        QVERIFY(tab->selected());
        // A group without an id is one the server has not stored yet. It starts with one option
        // already in its list, and with a maximum of 1 for both the group and that option.
        QVERIFY(!tab->selected()->id);
        QCOMPARE(tab->selected()->maxPermitted, 1);
        QCOMPARE(tab->selected()->options.size(), 1);
        QCOMPARE(tab->selected()->options.first().maxPermitted, 1);
    }

    // A menu whose only category is empty is a menu, not the empty state.
    void emptyCategoryIsShownWithItsBand()
    {
        CatalogScreen *page = openPage(true, kOnlyEmptyCategory);
        QVERIFY(page);
        QVERIFY(!page->productsEmptyState()->isVisibleTo(page));
        CatalogCategorySection *section = page->categoryList()->sectionFor(30);
        QVERIFY(section && section->isVisibleTo(page));
        // Only the number and the space after it are checked, so the noun that follows is free to
        // change.
        QVERIFY(section->countText().startsWith(QStringLiteral("0 ")));
        QVERIFY(section->addBand() && section->addBand()->isVisibleTo(page));
        QSignalSpy forms(page, &CatalogScreen::productFormRequested);
        QTest::mouseClick(section->addBand(), Qt::LeftButton);
        QCOMPARE(forms.count(), 1);
        // The outer first() is the first emission and the inner one its first argument: the id of
        // the category whose band was clicked.
        QCOMPARE(forms.first().first().toLongLong(), 30);
    }

    // Dragging by the handle: the screen shows the new order at once and the server gets every id
    // in that order. Products move within their own category only.
    void dragReordersAndSendsIds()
    {
        m_server.onJson("POST", "/api/catalog/categories/reorder", 200, R"({"message":"ok"})");
        m_server.onJson("POST", "/api/catalog/items/reorder", 200, R"({"message":"ok"})");
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        CatalogCategoryList *list = page->categoryList();
        QCOMPARE(sectionIds(list), (QList<qint64>{10, 20, 30}));

        // Dropping 30 on the upper edge of 10 turns 10, 20, 30 into 30, 10, 20.
        dragHandleTo(list->sectionFor(30)->handle(), list->sectionFor(10), true);
        // Checked before anything waits for the server, so the new order has to come from the
        // screen itself and not from a reload.
        QCOMPARE(sectionIds(list), (QList<qint64>{30, 10, 20}));
        // The request travels through the event loop, so it has to be waited for. The size check
        // below then expects a single request for the one drag.
        QVERIFY(QTest::qWaitFor([&] { return !m_server.requestsTo(QStringLiteral("/api/catalog/categories/reorder")).isEmpty(); }));
        const auto sent = m_server.requestsTo(QStringLiteral("/api/catalog/categories/reorder"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(requestJson(sent.first())["ids"] == Json::parse("[30,10,20]"));

        // The first drink goes last; the other categories are not touched.
        CatalogCategorySection *drinks = list->sectionFor(20);
        // Dropping 201 on the lower edge of 203 turns 201, 202, 203 into 202, 203, 201. The
        // section pointer is used again afterwards, so the section must outlive a reorder of its
        // tiles.
        dragHandleTo(drinks->tileFor(201)->handle(), drinks->tileFor(203), false);
        QCOMPARE(drinks->tiles().first()->productId(), 202);
        QCOMPARE(drinks->tiles().last()->productId(), 201);
        QVERIFY(QTest::qWaitFor([&] { return !m_server.requestsTo(QStringLiteral("/api/catalog/items/reorder")).isEmpty(); }));
        const Json body = requestJson(m_server.requestsTo(QStringLiteral("/api/catalog/items/reorder")).first());
        // The body names the category along with the ids, and the list holds all of its products,
        // not just the one that moved.
        QVERIFY(body["category_id"] == Json(20));
        QVERIFY(body["ids"] == Json::parse("[202,203,201]"));

        // A drop where the drag began changes nothing and sends nothing.
        m_server.clear();
        dragHandleTo(drinks->tileFor(202)->handle(), drinks->tileFor(202), true);
        // A request that should not exist cannot be waited for. The pause gives one that was sent
        // by mistake time to arrive and fail the check.
        QTest::qWait(50);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/catalog/items/reorder")).isEmpty());
    }

    // Tab walks the products as they are shown: after a move, in the new order, and "Adicionar
    // produto" after the last of them.
    void tabFollowsTheShownOrder()
    {
        m_server.onJson("POST", "/api/catalog/items/reorder", 200, R"({"message":"ok"})");
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        CatalogCategorySection *drinks = page->categoryList()->sectionFor(20);
        // Maps a widget to the product whose tile is or contains it, so the handle and the buttons
        // inside a tile count as that tile. Anything else gives -1.
        const auto tileOf = [drinks](QWidget *w) -> qint64 {
            for (CatalogProductTile *tile : drinks->tiles())
                if (tile == w || tile->isAncestorOf(w))
                    return tile->productId();
            return -1;
        };
        // The order in which the tiles and the band are first reached along the focus chain.
        const auto chainOrder = [&] {
            QList<qint64> order;
            // Read again on each call, so after a move the walk begins at the tile that is now
            // first.
            QWidget *start = drinks->tiles().first()->handle();
            QWidget *w = start;
            // The focus chain is a ring and the walk normally ends on returning to its start. The
            // limit keeps the test from hanging if the start is never met again.
            for (int steps = 0; steps < 400; ++steps) {
                // The band is recorded as 0, which no product here uses. Widgets outside the tiles
                // give -1 and are dropped by the test below, and contains() keeps just the first
                // visit to each tile.
                const qint64 id = w == drinks->addBand() ? 0 : tileOf(w);
                if (id >= 0 && !order.contains(id))
                    order << id;
                w = w->nextInFocusChain();
                if (w == start)
                    break;
            }
            return order;
        };
        QCOMPARE(chainOrder(), (QList<qint64>{201, 202, 203, 0}));
        dragHandleTo(drinks->tileFor(201)->handle(), drinks->tileFor(203), false);
        QCOMPARE(drinks->tiles().first()->productId(), 202);
        // A chain left in the old order would fail here: starting at 202 it would give 202, 203, 0
        // and reach 201 only after wrapping round, instead of 202, 203, 201, 0.
        QCOMPARE(chainOrder(), (QList<qint64>{202, 203, 201, 0}));
    }

    void pauseAndResumeSendTheStatus()
    {
        // Each reply carries the state the product should have after its click: 101 starts on sale
        // and is paused, 102 starts paused and goes back on sale.
        m_server.onJson("PATCH", "/api/catalog/items/101", 200, R"({"id":101,"category_id":10,"status":"unavailable"})");
        m_server.onJson("PATCH", "/api/catalog/items/102", 200, R"({"id":102,"category_id":10,"status":"available"})");
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        CatalogCategorySection *pizzas = page->categoryList()->sectionFor(10);
        CatalogProductTile *available = pizzas->tileFor(101);
        CatalogProductTile *paused = pizzas->tileFor(102);
        // The accessible name tells what a click will do, not the present state, so a product on
        // sale reads "Pausar".
        QCOMPARE(available->toggleButton()->accessibleName(), QStringLiteral("Pausar"));
        QCOMPARE(paused->toggleButton()->accessibleName(), QStringLiteral("Voltar a vender"));
        QVERIFY(paused->paused());

        // Both clicks come before the first wait, so neither tile pointer is used once a reload
        // could have touched the list.
        QTest::mouseClick(available->toggleButton(), Qt::LeftButton);
        QTest::mouseClick(paused->toggleButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] {
            return !m_server.requestsTo(QStringLiteral("/api/catalog/items/101")).isEmpty()
                   && !m_server.requestsTo(QStringLiteral("/api/catalog/items/102")).isEmpty();
        }));
        const auto first = m_server.requestsTo(QStringLiteral("/api/catalog/items/101")).first();
        QCOMPARE(first.method, QByteArray("PATCH"));
        // The whole body is compared, so any field sent besides the status would fail the test.
        QVERIFY(requestJson(first) == Json::parse(R"({"status":"unavailable"})"));
        QVERIFY(requestJson(m_server.requestsTo(QStringLiteral("/api/catalog/items/102")).first())
                == Json::parse(R"({"status":"available"})"));
        // Each change reloads the menu.
        QVERIFY(QTest::qWaitFor([&] { return m_server.requestsTo(QStringLiteral("/api/catalog")).size() >= 2; }));
    }

    // Prices are in cents. The earlier price is struck through only when it is strictly above the
    // current one: 5200 against 4500 shows "R$ 52,00", while an equal, lower or absent one shows
    // nothing.
    void struckPrice_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<std::optional<qint64>>("original");
        QTest::addColumn<QString>("struck");
        QTest::newRow("above") << qint64(4500) << std::optional<qint64>(5200) << QStringLiteral("R$ 52,00");
        QTest::newRow("equal") << qint64(4500) << std::optional<qint64>(4500) << QString();
        QTest::newRow("below") << qint64(4500) << std::optional<qint64>(4000) << QString();
        QTest::newRow("none") << qint64(4500) << std::optional<qint64>() << QString();
    }

    void struckPrice()
    {
        QFETCH(qint64, price);
        QFETCH(std::optional<qint64>, original);
        QFETCH(QString, struck);
        CatalogProduct product;
        product.id = 1;
        product.name = QStringLiteral("Margherita");
        product.priceCents = price;
        product.originalPriceCents = original;
        // The tile lives on the stack without parent or window, so both texts must be ready once
        // it is constructed.
        CatalogProductTile tile(product, false);
        QCOMPARE(tile.priceText(), QStringLiteral("R$ 45,00"));
        QCOMPARE(tile.originalPriceText(), struck);
    }

    void detailLine()
    {
        CatalogProduct product;
        // With nothing set the line is empty, without stray separators.
        QCOMPARE(CatalogProductTile::detailFor(product), QString());
        product.description = QStringLiteral("Molho e muçarela");
        product.serving = 2;
        product.tags = {QStringLiteral("vegano"), QStringLiteral("picante")};
        product.suggested = true;
        product.optionGroups << CatalogOptionGroup();
        // The parts come in a fixed order joined by " · ". Two tags give "2 selo(s)" and one group
        // gives "1 complemento(s)".
        QCOMPARE(CatalogProductTile::detailFor(product),
                 QStringLiteral("Molho e muçarela · Serve 2 · 2 selo(s) · Sugerido no carrinho · 1 complemento(s)"));
    }

    // What changes a product or a category on the storefront shows on its row: a paused category
    // says so and greys its name; a schedule is named (or, unknown to the menu, still shown).
    void schedulesAndPausesShow()
    {
        // Changes a parsed copy of the shared menu before it becomes the reply. Index 1 is the
        // drinks category, id 20; index 0 is the pizzas, id 10, whose first two items are 101 and
        // 102.
        Json menu = Json::parse(kMenu.toStdString());
        menu["catalog"]["categories"][1]["status"] = "unavailable";
        menu["catalog"]["categories"][1]["availability_id"] = 7;
        menu["catalog"]["categories"][0]["items"][0]["availability_id"] = 7;
        // No availability has the id 99, so there is no name to show and the row falls back to
        // "Com agenda".
        menu["catalog"]["categories"][0]["items"][1]["availability_id"] = 99;
        menu["availabilities"] = Json::array({{{"id", 7}, {"name", "Almoço executivo"}, {"hours", Json::array()}}});
        CatalogScreen *page = openPage(true, QByteArray::fromStdString(menu.dump()));
        QVERIFY(page);
        CatalogCategorySection *drinks = page->categoryList()->sectionFor(20);
        QVERIFY(drinks->badges()->isVisibleTo(page));
        QCOMPARE(drinks->badges()->text(), QStringLiteral("Pausada · Agenda: Almoço executivo"));
        QVERIFY(!page->categoryList()->sectionFor(10)->badges()->isVisibleTo(page));
        CatalogCategorySection *pizzas = page->categoryList()->sectionFor(10);
        // Product 101 has other details before its schedule, so only the end is compared. Product
        // 102 has nothing else, so its whole line is.
        QVERIFY(CatalogProductTile::detailFor(pizzas->tileFor(101)->product()).endsWith(QStringLiteral(" · Agenda: Almoço executivo")));
        QCOMPARE(CatalogProductTile::detailFor(pizzas->tileFor(102)->product()), QStringLiteral("Com agenda"));
    }

    // Pictures: only http and https addresses are fetched; one that fails leaves the placeholder.
    void picturesFallBackToThePlaceholder()
    {
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        CatalogProductTile *broken = page->categoryList()->sectionFor(10)->tileFor(101);
        CatalogProductTile *local = page->categoryList()->sectionFor(20)->tileFor(201);
        // repaint() paints at once instead of queueing, so a fetch that starts from painting has
        // been asked for by the time of the check below.
        broken->repaint();
        local->repaint();
        QVERIFY(broken->pictureRequested());
        // Gives the fetch time to fail. Without the pause, a missing picture could just mean that
        // the answer had not come yet.
        QTest::qWait(300);
        QVERIFY(!broken->hasPicture());
        QVERIFY(!local->hasPicture());
    }

    // An absent count is not the same as zero: absent shows no chip, zero shows "Sem uso".
    // Highlighting starts at two products, where a change to the group reaches more than one.
    void usageChips_data()
    {
        QTest::addColumn<std::optional<qint64>>("usedIn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("absent") << std::optional<qint64>() << QString() << false;
        QTest::newRow("zero") << std::optional<qint64>(0) << QStringLiteral("Sem uso") << false;
        QTest::newRow("one") << std::optional<qint64>(1) << QStringLiteral("Em 1 produto(s)") << false;
        QTest::newRow("two") << std::optional<qint64>(2) << QStringLiteral("Em 2 produto(s)") << true;
    }

    void usageChips()
    {
        QFETCH(std::optional<qint64>, usedIn);
        QFETCH(QString, text);
        QFETCH(bool, highlighted);
        CatalogOptionGroup group;
        group.id = 1;
        group.name = QStringLiteral("Borda");
        group.usedIn = usedIn;
        OptionGroupCard card(group, false, true);
        QCOMPARE(card.usageText(), text);
        // An empty expected text means the chip must not exist at all, which is also why its text
        // is read only behind the check below.
        QCOMPARE(bool(card.usageChip()), !text.isEmpty());
        if (card.usageChip())
            QCOMPARE(card.usageChip()->text(), text);
        QCOMPARE(card.usageHighlighted(), highlighted);
    }

    // The wording depends on what goes along with the deletion. "Pizzas" holds 3 products and
    // names the number, while the empty "Sobremesas" does not. Likewise "Adicionais", used in 2
    // products, mentions them and "Borda" leaves that part out.
    void deleteTexts()
    {
        const Catalog menu = Catalog::fromJson(Json::parse(kMenu.toStdString()));
        QCOMPARE(CatalogScreen::categoryDeleteMessage(menu.categories[0]),
                 QStringLiteral("A categoria \"Pizzas\" e os 3 produto(s) dela serão excluídos."));
        QCOMPARE(CatalogScreen::categoryDeleteMessage(menu.categories[2]), QStringLiteral("A categoria \"Sobremesas\" será excluída."));
        QCOMPARE(CatalogScreen::productDeleteMessage(menu.categories[0].items[0]),
                 QStringLiteral("O produto \"Margherita\" será excluído do cardápio."));
        QCOMPARE(CatalogScreen::groupDeleteMessage(menu.optionGroups[3]),
                 QStringLiteral("O grupo \"Adicionais\" será removido de 2 produto(s) e excluído."));
        QCOMPARE(CatalogScreen::groupDeleteMessage(menu.optionGroups[0]), QStringLiteral("O grupo \"Borda\" será excluído."));
    }

    // The category's delete asks first, in the words above, and only "Excluir" sends the call.
    void deleteCategoryAsksThenDeletes()
    {
        m_server.onJson("DELETE", "/api/catalog/categories/10", 200, R"({"message":"ok"})");
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        // The search is limited to section 10, because the object name alone does not tell one
        // category's icon from another's.
        auto *remove = page->categoryList()->sectionFor(10)->findChild<CatalogHoverIcon *>(QStringLiteral("deleteCategory"));
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return openDialog(m_window->root.get()); }));
        AppDialog *dialog = openDialog(m_window->root.get());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("A categoria \"Pizzas\" e os 3 produto(s) dela serão excluídos."));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Excluir categoria"));
        // Cancel first: nothing is sent.
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
        // Time for a wrongly sent request to show up, and for the first dialog to go away, since
        // openDialog would return it if it were still open at the next wait.
        QTest::qWait(50);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/catalog/categories/10")).isEmpty());

        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return openDialog(m_window->root.get()); }));
        auto *confirm = openDialog(m_window->root.get())->findChild<QAbstractButton *>(QStringLiteral("confirmOk"));
        QCOMPARE(confirm->text(), QStringLiteral("Excluir"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !m_server.requestsTo(QStringLiteral("/api/catalog/categories/10")).isEmpty(); }));
        // The path would be the same for other operations on this category, so the method has to
        // be checked as well.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/catalog/categories/10")).first().method, QByteArray("DELETE"));
    }

    // The rows fix which message wins. A store that is unpublished or cannot publish gets the
    // general text whatever its steps say: one such row has every step done, another has one
    // pending. Otherwise a single pending step is named, and for more only the number is given, so
    // {false, true, false} reads "Faltam 2 itens".
    void activationNotice_data()
    {
        QTest::addColumn<std::optional<Activation>>("activation");
        QTest::addColumn<QString>("text"); // empty: hidden
        QTest::newRow("no checklist") << std::optional<Activation>() << QString();
        QTest::newRow("published, all done") << std::optional<Activation>(activationOf(true, true, {true, true})) << QString();
        QTest::newRow("not published") << std::optional<Activation>(activationOf(false, true, {true}))
                                       << QStringLiteral("Falta configurar a loja para o cardápio funcionar.");
        QTest::newRow("cannot publish") << std::optional<Activation>(activationOf(true, false, {false}))
                                        << QStringLiteral("Falta configurar a loja para o cardápio funcionar.");
        QTest::newRow("one pending") << std::optional<Activation>(activationOf(true, true, {true, false}))
                                     << QStringLiteral("Falta 1 item para completar sua loja: Passo 2.");
        QTest::newRow("two pending") << std::optional<Activation>(activationOf(true, true, {false, true, false}))
                                     << QStringLiteral("Faltam 2 itens para completar sua loja.");
    }

    void activationNotice()
    {
        QFETCH(std::optional<Activation>, activation);
        QFETCH(QString, text);
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        // Set after the page has opened, and read back right away: the notice has to follow the
        // shared settings without a reload.
        storeSettings().setValue(settingsWith(activation));
        CatalogActivationNotice *notice = page->activationNotice();
        QCOMPARE(notice->isVisibleTo(page), !text.isEmpty());
        // A hidden notice has no text to compare, so these rows end here.
        if (text.isEmpty())
            return;
        QCOMPARE(notice->text(), text);
        // Someone who may not open the store settings is not sent there.
        currentUser().setValue(catalogPageUser(false));
        QVERIFY(!notice->isVisibleTo(page));
    }

    void activationNoticeOpensStoreSettings()
    {
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        storeSettings().setValue(settingsWith(activationOf(false, false, {false})));
        QTest::mouseClick(page->activationNotice(), Qt::LeftButton);
        // The destination is read from the application's current screen value; no widget of that
        // screen is looked up.
        QVERIFY(AppSettings::currentScreen().value() == PagesEnum(PagesEnum::storeSettings));
    }

    // "Complementos" is built when first shown: the page opens on the products without a single
    // group card, and the tab, once opened, shows every group of the menu held, in its order.
    void complementsBuiltWhenFirstShown()
    {
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        QVERIFY(page->findChildren<OptionGroupCard *>().isEmpty());
        QVERIFY(catalog().value().has_value());
        // Expected names come from the state the page holds, so the test does not repeat the
        // contents of the menu.
        const QList<CatalogOptionGroup> groups = catalog().value()->optionGroups;
        QVERIFY(!groups.isEmpty());
        page->tabs()->setCurrentIndex(1);
        const QList<OptionGroupCard *> cards = page->complementsTab()->findChildren<OptionGroupCard *>();
        // Checked before the loop, so that indexing groups by card stays in range.
        QCOMPARE(cards.size(), groups.size());
        // findChildren lists siblings in the order of their parent's child list, so this
        // comparison relies on the cards being created in menu order.
        for (qsizetype i = 0; i < cards.size(); ++i)
            QCOMPARE(cards[i]->group().name, groups[i].name);
    }

    // Narrow window: choosing "Duplicar grupo" swaps the list for the copy; closing goes back.
    void narrowDuplicateShowsTheCopy()
    {
        CatalogScreen *page = openPage(true, kMenu, QSize(820, 800));
        QVERIFY(page);
        page->tabs()->setCurrentIndex(1);
        // Lets the tab lay itself out, since whether the columns fit side by side depends on its
        // real width.
        QTest::qWait(20);
        CatalogComplementsTab *tab = page->complementsTab();
        QVERIFY(!tab->sideBySide());
        QVERIFY(tab->leftColumn()->isVisibleTo(page));
        QVERIFY(!tab->rightPanel()->isVisibleTo(page));
        OptionGroupCard *borda = tab->list()->cards().first();
        auto *duplicate = borda->findChild<CustomButton *>(QStringLiteral("duplicateGroup"));
        QVERIFY(duplicate);
        QCOMPARE(duplicate->text(), QStringLiteral("Duplicar grupo"));
        QTest::mouseClick(duplicate, Qt::LeftButton);
        QVERIFY(!tab->leftColumn()->isVisibleTo(page));
        QVERIFY(tab->rightPanel()->isVisibleTo(page));
        // The copy is selected but has no id, which marks it as a new group and not the one it was
        // made from.
        QVERIFY(tab->selected() && !tab->selected()->id);
        // Editors get the group editor, filled from the copy.
        auto *editor = qobject_cast<OptionGroupEditor *>(tab->panel());
        QVERIFY(editor);
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Borda (cópia)"));
        // The unsaved copy highlights no card.
        for (OptionGroupCard *card : tab->list()->cards())
            QVERIFY(!card->selected());
        // Cancelling drops the selection, and with the window still narrow that is what brings the
        // list back.
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QVERIFY(!tab->selected());
        QVERIFY(tab->leftColumn()->isVisibleTo(page));

        // Wide: both side by side, the selected card highlighted.
        m_window->root->resize(1300, 800);
        QTest::qWait(20);
        QVERIFY(tab->sideBySide());
        QTest::mouseClick(tab->list()->cards()[1], Qt::LeftButton);
        QVERIFY(tab->leftColumn()->isVisibleTo(page) && tab->rightPanel()->isVisibleTo(page));
        QVERIFY(tab->list()->cards()[1]->selected());
        QCOMPARE(qobject_cast<OptionGroupEditor *>(tab->panel())->noOptions()->text(),
                 QStringLiteral("Nenhuma opção ainda. Acrescente ao menos uma para o grupo aparecer no cardápio."));
    }

    // A long product list and a longer group list: "Complementos" is only as tall as its own
    // content, and a group picked at the bottom of the list brings its editor into view.
    void complementsFollowTheirOwnHeight()
    {
        Json menu = Json::parse(kMenu.toStdString());
        // A reference into menu, so the products added below end up in the text that dump()
        // produces. Their ids run from 300 to 339, clear of the drinks 201 to 203.
        Json &items = menu["catalog"]["categories"][1]["items"];
        for (int i = 0; i < 40; ++i)
            items.push_back({{"id", 300 + i}, {"category_id", 20}, {"name", "Bebida " + std::to_string(i)}, {"price_cents", 500}});
        Json &groups = menu["catalog"]["option_groups"];
        for (int i = 0; i < 14; ++i)
            groups.push_back({{"id", 40 + i}, {"name", "Grupo " + std::to_string(i)}, {"min_permitted", 0}, {"max_permitted", 1},
                              {"options", Json::array()}});
        CatalogScreen *page = openPage(true, QByteArray::fromStdString(menu.dump()), QSize(1200, 720));
        QVERIFY(page);
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("catalogScroll"));
        QVERIFY(scroll);
        QTest::qWait(20);
        // Kept for the end of the test, where returning to the first tab must give exactly this
        // height again.
        const int productsHeight = scroll->widget()->height();
        page->tabs()->setCurrentIndex(1);
        QTest::qWait(20);
        CatalogComplementsTab *tab = page->complementsTab();
        const int tabTop = tab->mapTo(scroll->widget(), QPoint(0, 0)).y();
        // The tallest content accepted: the tab's top plus its preferred height plus 48 pixels of
        // allowance, but at least the viewport, which the content may always fill. With a top of
        // 150, a hint of 1000 and a viewport of 600 the limit is 1198.
        const int needed = std::max(scroll->viewport()->height(), tabTop + tab->sizeHint().height() + 48);
        QVERIFY2(scroll->widget()->height() <= needed, qPrintable(QStringLiteral("%1 tall for %2 (the products took %3)")
                                                                     .arg(scroll->widget()->height()).arg(needed).arg(productsHeight)));

        QVERIFY(tab->sideBySide());
        OptionGroupCard *last = tab->list()->cards().last();
        // Scrolls to the bottom of the list first, because the panel has to come into view from
        // there and not from the top of the page.
        scroll->ensureWidgetVisible(last);
        QTest::qWait(20);
        QTest::mouseClick(last, Qt::LeftButton);
        // Retries for a while instead of checking once, since the panel may be created after the
        // click has returned.
        QTRY_VERIFY(tab->panel());
        QTest::qWait(20);
        // Measured from the viewport and not from the content, so 0 is the top of what is visible
        // now and a negative value lies above it.
        const int panelTop = tab->panel()->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        // The panel's top must be visible with more than 40 pixels below it: in a viewport 600
        // high, from 0 to 559.
        QVERIFY2(panelTop >= 0 && panelTop < scroll->viewport()->height() - 40, qPrintable(QString::number(panelTop)));

        // Back to the products: their full length again.
        page->tabs()->setCurrentIndex(0);
        QTest::qWait(20);
        QCOMPARE(scroll->widget()->height(), productsHeight);
    }

    // No suggestion gives an empty text. One gives the singular with "até 3", and four give the
    // plural, where the limit of 3 shown at a time already applies. The menu used here has one
    // suggested product, so the page must show the text for 1.
    void suggestionsNotice()
    {
        QCOMPARE(CatalogScreen::suggestionsText(0), QString());
        QCOMPARE(CatalogScreen::suggestionsText(1),
                 QStringLiteral("1 produto sugerido no carrinho. O cardápio mostra até 3 por vez, na ordem desta lista."));
        QCOMPARE(CatalogScreen::suggestionsText(4),
                 QStringLiteral("4 produtos sugeridos no carrinho. O cardápio mostra 3 por vez, na ordem desta lista."));
        CatalogScreen *page = openPage(true, kMenu);
        QVERIFY(page);
        QVERIFY(page->suggestionsNotice()->isVisibleTo(page));
        QCOMPARE(page->suggestionsNotice()->text(), CatalogScreen::suggestionsText(1));
    }

    // A load that fails with nothing held says so and offers to try again; the retry shows the menu.
    void failedLoadOffersRetry()
    {
        // Sets up by hand what openPage does elsewhere, because openPage scripts a good menu and
        // treats a catalog that never fills as a failure.
        currentUser().setValue(catalogPageUser(true));
        // A reply missing the required "merchant" is a failure too.
        m_server.onJson("GET", "/api/catalog", 200, R"({"catalog":{"id":1}})");
        m_server.onJson("GET", "/api/catalog/store", 500, R"({"message":"fora"})");
        m_window = std::make_unique<AppWindow>();
        auto *page = new CatalogScreen(nullptr, true);
        m_window->navigator->push(page);
        QVERIFY(QTest::qWaitFor([&] { return page->loadError()->isVisibleTo(page); }, 10000));
        // A menu that could not be loaded must not be presented as an empty one.
        QVERIFY(!page->productsEmptyState()->isVisibleTo(page));
        auto *retry = page->loadError()->findChild<CustomButton *>(QStringLiteral("catalogRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
        // A single scripted answer repeats: start the script again with the good one.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        QTest::mouseClick(retry, Qt::LeftButton);
        const bool loaded = QTest::qWaitFor([&] { return catalog().value().has_value(); }, 10000);
        // The message gives the number of requests since the reset, which tells a retry that never
        // sent anything from one whose answer was not accepted.
        QVERIFY2(loaded, qPrintable(QStringLiteral("GET catalog sent %1 times").arg(m_server.requestsTo(QStringLiteral("/api/catalog")).size())));
        QVERIFY(!page->loadError()->isVisibleTo(page));
        QCOMPARE(sectionIds(page->categoryList()), (QList<qint64>{10, 20, 30}));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
// Without that include its meta-object code would be missing and the program would not link.
RIDODOR_TEST_MAIN(TestCatalogPage)
#include "test_catalog_page.moc"
