/*
 * Drives the catalog page in a real window against a dev server process, changing it with mouse
 * events and then checking a newly opened page. initTestCase must run first: it starts the server,
 * points the backend address at it and installs a signed-in user. Each test gets its pages from
 * openFreshPage, which drops the window, controllers and catalog state, so widgets are looked up
 * again by id after every reopening. The server lives through the whole class, so a change one
 * test leaves there is what the next one loads.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "devserver_process.h"
#include "helpers/loading_overlay.h"
#include "models/user.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_drag_handle.h"
#include "views/screens/catalog/catalog_hover_icon.h"
#include "views/screens/catalog/catalog_product_tile.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// The "Cardápio" page against ridodor-devserver: what the operator changes is what the next
// load shows, read back from the server rather than from what the page kept.
class TestE2eCatalog : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    // Declared after the server, so it is destroyed before it even when cleanup has not run.
    std::unique_ptr<AppWindow> m_window;

    // A page freshly opened, as after a restart: nothing held from the one before.
    CatalogScreen *openFreshPage()
    {
        // The window goes before the controllers and the state, so no page is left showing what is
        // being reset.
        m_window.reset();
        ControllersManager::resetAll();
        clearCatalogState();
        m_window = std::make_unique<AppWindow>(QSize(1200, 900));
        auto *page = new CatalogScreen(nullptr, true);
        m_window->navigator->push(page);
        // This wait means something only because the state was cleared above; a leftover value
        // would end it at once. After 15 seconds without a catalog the result is null, which
        // callers check.
        if (!QTest::qWaitFor([] { return catalog().value().has_value(); }, 15000))
            return nullptr;
        QTest::qWait(20);
        return page;
    }

    // Ids in the order sections() gives, so two orders can be compared as plain lists.
    static QList<qint64> sectionIds(CatalogCategoryList *list)
    {
        QList<qint64> ids;
        for (CatalogCategorySection *s : list->sections())
            ids << s->categoryId();
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        // Set once the server runs, since the address comes from it, and before a page makes its
        // first request.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        const QString token = m_server.ownerToken();
        QVERIFY(!token.isEmpty());
        // The user is built here with the server's own token, so no sign-in form is needed.
        const Json me = {{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                         {"api_token", token.toStdString()}, {"role", "user"}};
        auto user = std::make_shared<User>(User::fromJson(me));
        user->authenticated = true;
        currentUser().setValue(user);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    void pausedProductStaysPausedAfterReload()
    {
        CatalogScreen *page = openFreshPage();
        QVERIFY(page);
        // value(0) gives null for an empty list, so a catalog without sections fails the next
        // check instead of crashing.
        CatalogCategorySection *first = page->categoryList()->sections().value(0);
        QVERIFY(first && !first->tiles().isEmpty());
        const qint64 categoryId = first->categoryId();
        CatalogProductTile *tile = first->tiles().first();
        const qint64 productId = tile->productId();
        // The button toggles, so the product has to start on sale for one click to pause it.
        QVERIFY(!tile->paused());

        QTest::mouseClick(tile->toggleButton(), Qt::LeftButton);
        // Section and tile are looked up on each try rather than kept, so the wait holds even if
        // the list is rebuilt meanwhile.
        QVERIFY(QTest::qWaitFor([&] {
            auto *section = page->categoryList()->sectionFor(categoryId);
            return section && section->tileFor(productId) && section->tileFor(productId)->paused();
        }, 10000));

        page = openFreshPage();
        QVERIFY(page);
        CatalogProductTile *again = page->categoryList()->sectionFor(categoryId)->tileFor(productId);
        QVERIFY(again);
        QVERIFY(again->paused());

        // And back on sale the same way.
        QTest::mouseClick(again->toggleButton(), Qt::LeftButton);
        // Resuming also leaves the product as the test found it.
        QVERIFY(QTest::qWaitFor([&] {
            auto *section = page->categoryList()->sectionFor(categoryId);
            return section && section->tileFor(productId) && !section->tileFor(productId)->paused();
        }, 10000));
        page = openFreshPage();
        QVERIFY(page);
        QVERIFY(!page->categoryList()->sectionFor(categoryId)->tileFor(productId)->paused());
    }

    void reorderedCategoriesKeepTheirOrderAfterReload()
    {
        CatalogScreen *page = openFreshPage();
        QVERIFY(page);
        CatalogCategoryList *list = page->categoryList();
        const QList<qint64> before = sectionIds(list);
        QVERIFY(before.size() >= 2);

        // The second category dragged above the first, by its handle.
        CatalogDragHandle *handle = list->sectionFor(before[1])->handle();
        QWidget *target = list->sectionFor(before[0]);
        // Two pixels below the top edge of the first section, at mid width: a section 1000 wide
        // gives (500, 2), well inside its upper half, so the drop counts as above it.
        const QPoint targetPoint = target->mapToGlobal(QPoint(target->width() / 2, 2));
        const QPoint local = handle->mapFromGlobal(targetPoint);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(handle->width() / 2, handle->height() / 2));
        // A move made while dragging names no changed button but keeps the left one among those
        // held. Its local position is in the handle's coordinates, though the pointer is already
        // outside the handle.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(targetPoint), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, local);

        QList<qint64> expected = before;
        expected.swapItemsAt(0, 1);
        // Compared without waiting: the page has to show the new order as soon as the button is
        // released. With ids 7, 9, 4 that is 9, 7, 4.
        QCOMPARE(sectionIds(list), expected);
        // The server has it once its own menu lists the categories in the new order.
        const QString token = m_server.ownerToken();
        // Reopening before the server has stored the move could load the old order, so it is
        // polled first. Only the swapped pair is compared here; the whole list is checked on the
        // new page.
        QVERIFY(QTest::qWaitFor([&] {
            const auto menu = m_server.get(QStringLiteral("/api/catalog"), token);
            const Json &cats = menu.json["catalog"]["categories"];
            return cats.is_array() && cats.size() >= 2 && cats[0]["id"] == Json(expected[0]) && cats[1]["id"] == Json(expected[1]);
        }, 10000));

        page = openFreshPage();
        QVERIFY(page);
        QCOMPARE(sectionIds(page->categoryList()), expected);
    }
};

RIDODOR_TEST_MAIN(TestE2eCatalog)
#include "test_e2e_catalog.moc"
