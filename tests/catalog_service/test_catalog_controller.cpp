// The storefront controller in a real window: its overlay texts and notices, the reloads after
// each change, overlapping loads (only the newest lands), and what sign-out leaves behind.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/errors.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QTest>
#include <functional>

namespace {

// The name goes into the JSON unescaped, so pass plain text without quotes or backslashes. Tests
// tell one reply from another by this name alone.
QByteArray ctlCatalog(const char *name)
{
    return QByteArray(R"({"catalog":{"id":1,"name":")") + name + R"(","categories":[]},"merchant":{"id":9}})";
}

// Serves both as the answer to a store save and as the answer to a store load; tests recognise it
// by the merchant name.
const QByteArray kCtlStore = R"({"merchant":{"name":"Loja"},"profile":{},"channel":{},"takeout":{},"hours":[],
  "delivery_areas":[],"payment_methods":[],"available_payment_methods":[]})";

// Finds every toast of one kind still under the window. Toasts from earlier steps of the same test
// count too, so callers compare with an earlier count or expect the running total.
QList<ToastCard *> ctlToasts(QWidget *root, ToastCard::Kind kind)
{
    QList<ToastCard *> out;
    for (ToastCard *t : root->findChildren<ToastCard *>())
        if (t->kind() == kind)
            out << t;
    return out;
}

using CtlOp = std::function<QCoro::Task<bool>(CatalogController &)>;

// Both arguments are taken by value, so the coroutine's own frame keeps the operation and the
// controller alive while the request is pending.
QCoro::Task<bool> ctlRun(CtlOp op, std::shared_ptr<CatalogController> controller)
{
    co_return co_await op(*controller);
}

// The ids match the paths the tests expect: product 100 appears in /api/catalog/items/100.
CatalogProduct ctlProduct(CatalogStatusEnum status)
{
    CatalogProduct p;
    p.id = 100;
    p.categoryId = 10;
    p.status = status;
    return p;
}

} // namespace

class TestCatalogController : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // One server runs for the whole class; its replies and recorded requests are cleared before
    // each test.
    FakeHttpServer m_server;
    // Rebuilt before each test and each data row, so toasts never carry over from one row to the
    // next.
    std::unique_ptr<AppWindow> m_window;
    // What the overlay said while each request was on its way, by "METHOD path".
    QHash<QString, QString> m_overlayAt;

    // Gives the recorded requests as "METHOD path" strings, so one comparison checks which calls
    // were made, how many and in what order.
    QStringList calls() const
    {
        QStringList out;
        for (const auto &r : m_server.requests())
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return out;
    }

private slots:
    void initTestCase()
    {
        // The server has to be running before its address is put in the environment, and both come
        // before the first controller is asked for.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    void init()
    {
        Timing::setScale(1.0);
        m_server.reset();
        m_overlayAt.clear();
        // Nobody signed in: the heartbeat after a store or product save is skipped.
        currentUser().setValue(nullptr);
        m_window = std::make_unique<AppWindow>();
    }
    void cleanup()
    {
        // The fallback set in saveOperations refers to that function's local variables, which are
        // gone by now. It is removed first so that nothing during teardown can call it.
        m_server.setFallback({});
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
    }

    // Each row gives an operation, the request it must send, the server's answer, the overlay text
    // during the request, the title of the success toast, and the loads that must follow in that
    // order. An empty overlay text means the overlay must stay hidden; an empty reload list means
    // no further request.
    void saveOperations_data()
    {
        QTest::addColumn<CtlOp>("op");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("reloads");

        const QByteArray product = R"({"id":100,"category_id":10})";
        auto row = [](const char *name, CtlOp op, const char *call, QByteArray reply, const char *overlay, const char *notice,
                      QStringList reloads) {
            // Calls are plain ASCII, while the overlay and notice texts hold accented letters and
            // so must be read as UTF-8.
            QTest::newRow(name) << op << QString::fromLatin1(call) << reply << QString::fromUtf8(overlay)
                                << QString::fromUtf8(notice) << reloads;
        };
        const QStringList catalogReload{"GET /api/catalog"};
        // No reload follows a store save: the reply already holds the whole store, and the end of
        // saveOperations checks that it reached the shared settings.
        row("save store", [](CatalogController &c) { return c.doSaveStore(Json::object()); }, "POST /api/catalog/store", kCtlStore,
            "Salvando a loja, por favor aguarde...", "Loja atualizada!", {});
        row("new product", [](CatalogController &c) { return c.doSaveProduct(Json::object()); }, "POST /api/catalog/items", product,
            "Salvando produto, por favor aguarde...", "Produto criado!", catalogReload);
        // The last argument is the record's id. With it the save becomes a PUT to that record and
        // the notice says updated instead of created; categories, schedules and coupons follow the
        // same pattern.
        row("edit product", [](CatalogController &c) { return c.doSaveProduct(Json::object(), std::nullopt, std::nullopt, 100); },
            "PUT /api/catalog/items/100", product, "Salvando produto, por favor aguarde...", "Produto atualizado!", catalogReload);
        row("delete product", [](CatalogController &c) { return c.doDeleteProduct(ctlProduct(CatalogStatusEnum::available)); },
            "DELETE /api/catalog/items/100", "{}", "Excluindo produto, por favor aguarde...", "Produto excluído!", catalogReload);
        row("new category", [](CatalogController &c) { return c.doSaveCategory("Lanches", std::nullopt, std::nullopt); },
            "POST /api/catalog/categories", R"({"id":10})", "Salvando categoria, por favor aguarde...", "Categoria criada!", catalogReload);
        row("edit category", [](CatalogController &c) { return c.doSaveCategory("Lanches", std::nullopt, std::nullopt, 10); },
            "PUT /api/catalog/categories/10", R"({"id":10})", "Salvando categoria, por favor aguarde...", "Categoria atualizada!",
            catalogReload);
        row("delete category", [](CatalogController &c) { return c.doDeleteCategory(10); }, "DELETE /api/catalog/categories/10", "{}",
            "Excluindo categoria, por favor aguarde...", "Categoria excluída!", catalogReload);
        row("save group", [](CatalogController &c) { return c.doSaveOptionGroup(CatalogOptionGroup{}); }, "POST /api/catalog/option-groups",
            R"({"id":5})", "Salvando complementos, por favor aguarde...", "Complementos salvos!", catalogReload);
        row("delete group", [](CatalogController &c) { return c.doDeleteOptionGroup(5); }, "DELETE /api/catalog/option-groups/5", "{}",
            "Excluindo complementos, por favor aguarde...", "Complementos excluídos!", catalogReload);
        row("new schedule", [](CatalogController &c) { return c.doSaveAvailability(Json::object()); }, "POST /api/catalog/availabilities",
            R"({"id":3})", "Salvando agenda, por favor aguarde...", "Agenda criada!", {"GET /api/catalog/availabilities"});
        row("edit schedule", [](CatalogController &c) { return c.doSaveAvailability(Json::object(), 3); },
            "PUT /api/catalog/availabilities/3", R"({"id":3})", "Salvando agenda, por favor aguarde...", "Agenda atualizada!",
            {"GET /api/catalog/availabilities"});
        // Removing a schedule shows no overlay and is the one row with two loads: first the
        // schedules, then the catalog.
        row("delete schedule", [](CatalogController &c) {
                StoreAvailability a;
                a.id = 3;
                return c.doDeleteAvailability(a);
            }, "DELETE /api/catalog/availabilities/3", "{}", "", "Agenda removida",
            {"GET /api/catalog/availabilities", "GET /api/catalog"});
        row("new coupon", [](CatalogController &c) { return c.doSaveCoupon(Json::object()); }, "POST /api/catalog/coupons", R"({"id":4})",
            "Salvando cupom, por favor aguarde...", "Cupom criado!", {"GET /api/catalog/coupons"});
        row("edit coupon", [](CatalogController &c) { return c.doSaveCoupon(Json::object(), 4); }, "PUT /api/catalog/coupons/4",
            R"({"id":4})", "Salvando cupom, por favor aguarde...", "Cupom atualizado!", {"GET /api/catalog/coupons"});
        // Like a schedule, a coupon is removed without an overlay, but only the coupon list is
        // loaded again.
        row("delete coupon", [](CatalogController &c) {
                StoreCoupon coupon;
                coupon.id = 4;
                return c.doDeleteCoupon(coupon);
            }, "DELETE /api/catalog/coupons/4", "{}", "", "Cupom removido", {"GET /api/catalog/coupons"});
    }
    void saveOperations()
    {
        QFETCH(CtlOp, op);
        QFETCH(QString, call);
        QFETCH(QByteArray, reply);
        QFETCH(QString, overlay);
        QFETCH(QString, notice);
        QFETCH(QStringList, reloads);

        // Each operation runs twice in the same window, first accepted and then refused with a
        // 422, so the refusal is also checked on a controller that has already worked once.
        for (bool succeed : {true, false}) {
            m_server.reset();
            m_overlayAt.clear();
            // Counted before the run because the window is shared by both passes; only the
            // difference belongs to this pass.
            const qsizetype errorsBefore = ctlToasts(m_window->root.get(), ToastCard::Kind::error).size();
            m_server.setFallback([&](const FakeHttpServer::Request &r) {
                const QString key = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
                // Noted when the request reaches the server, the only moment that shows the
                // overlay was up during the call rather than before or after it. A hidden overlay
                // is stored as a null string, which compares equal to the empty text of the two
                // rows without an overlay.
                m_overlayAt.insert(key, LoadingOverlay::isVisible() ? LoadingOverlay::message() : QString());
                // A POST that creates a record is answered with 201. "POST /api/catalog/items"
                // gets 201, while "PUT /api/catalog/items/100" and "POST /api/catalog/store" get
                // 200.
                if (key == call)
                    return succeed ? FakeHttpServer::Response{key.startsWith("POST") && !key.endsWith("/store") ? 201 : 200, reply}
                                   : FakeHttpServer::Response{422, R"({"message":"Não deu."})"};
                // The paths are compared whole, so this answers only the catalog load and not the
                // item or category calls below the same prefix.
                if (r.path == QLatin1String("/api/catalog"))
                    return FakeHttpServer::Response{200, ctlCatalog("Novo")};
                if (r.path == QLatin1String("/api/catalog/availabilities"))
                    return FakeHttpServer::Response{200, R"({"availabilities":[{"id":3,"name":"Almoço"}]})"};
                if (r.path == QLatin1String("/api/catalog/coupons"))
                    return FakeHttpServer::Response{200, R"({"coupons":[],"available_types":[]})"};
                // An unexpected request gets a 404 and still lands in the recorded calls, so the
                // comparison of the call list fails as well.
                return FakeHttpServer::Response{404, "{}"};
            });
            auto controller = CatalogController::instance();
            // Returns once the whole operation has finished, including any reload it waits for, so
            // the checks below need no polling.
            const bool answer = TestTasks::run(ctlRun(op, controller));
            QCOMPARE(answer, succeed);
            QCOMPARE(m_overlayAt.value(call), overlay);
            // Checked after success and refusal alike: an overlay left up after an error would
            // keep covering the window.
            QVERIFY(!LoadingOverlay::isVisible());
            QStringList expected{call};
            if (succeed)
                expected << reloads;
            // The list must match exactly. A refused operation may send its own request and
            // nothing more, since there is nothing new to load.
            QCOMPARE(calls(), expected);
            const auto errors = ctlToasts(m_window->root.get(), ToastCard::Kind::error);
            // A refusal adds exactly one error toast, and a success adds none, which also shows
            // that the reloads went through quietly.
            QCOMPARE(errors.size(), errorsBefore + (succeed ? 0 : 1));
            if (succeed) {
                const auto successes = ctlToasts(m_window->root.get(), ToastCard::Kind::success);
                QVERIFY(std::any_of(successes.begin(), successes.end(), [&](ToastCard *t) { return t->title() == notice; }));
            } else {
                // The server's message becomes the description, under the default error title.
                QVERIFY(std::any_of(errors.begin(), errors.end(), [](ToastCard *t) {
                    return t->title() == kDefaultErrorTitle && t->description() == QStringLiteral("Não deu.");
                }));
            }
        }
        // Both passes are over by now, so this also shows that the refused save left the settings
        // from the accepted one in place.
        if (call == QLatin1String("POST /api/catalog/store"))
            QCOMPARE(storeSettings().value()->name, QStringLiteral("Loja"));
    }

    void recordsWithoutIdAreNotSent()
    {
        auto controller = CatalogController::instance();
        // A default record has no id to put in the path. The operation answers false, and the
        // empty request list shows it stopped before reaching the network.
        QVERIFY(!TestTasks::run(controller->doDeleteAvailability(StoreAvailability{})));
        QVERIFY(!TestTasks::run(controller->doDeleteCoupon(StoreCoupon{})));
        QVERIFY(m_server.requests().isEmpty());
    }

    // An older load that answers last must not put its data back.
    void newestLoadWins()
    {
        // The first catalog request gets this reply, 400 ms late, and the second gets the quick
        // one, so the answers arrive in the opposite order to the requests.
        FakeHttpServer::Response slow{200, ctlCatalog("Antigo")};
        slow.delayMs = 400;
        m_server.on("GET", "/api/catalog", slow);
        m_server.on("GET", "/api/catalog", FakeHttpServer::Response{200, ctlCatalog("Novo")});
        auto controller = CatalogController::instance();
        // A QCoro task starts running when the function is called, so the request goes out
        // although nobody awaits it yet.
        auto first = controller->doGetCatalog();
        // Waiting until the server has the first request ties the slow reply to it; otherwise the
        // second load could take that reply.
        QTRY_COMPARE(m_server.requests().size(), 1);
        auto second = controller->doGetCatalog();
        TestTasks::run(std::move(second));
        QCOMPARE(catalog().value()->name, QStringLiteral("Novo"));
        // The older request is still pending here, yet the loading flag is already down: it
        // follows the newest load only.
        QVERIFY(!controller->loading());
        // Lets the late answer arrive. "Antigo" must be dropped, and the flag must not change
        // again.
        TestTasks::run(std::move(first));
        QCOMPARE(catalog().value()->name, QStringLiteral("Novo"));
        QVERIFY(!controller->loading());

        // A failed load keeps what was there, with the notice.
        m_server.reset();
        // The status is 200 but the id is text instead of a number, so the load fails while the
        // reply is read, not on the HTTP status.
        m_server.onJson("GET", "/api/catalog", 200, R"({"catalog":{"id":"1"},"merchant":{"id":9}})");
        TestTasks::run(controller->doGetCatalog());
        QCOMPARE(catalog().value()->name, QStringLiteral("Novo"));
        QVERIFY(!controller->loading());
        const auto errors = ctlToasts(m_window->root.get(), ToastCard::Kind::error);
        // One toast in total also proves that the overtaken load above was dropped without a
        // notice.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0]->description().contains(QStringLiteral("\"id\"")));
    }

    void loadsFillTheLists()
    {
        m_server.onJson("GET", "/api/catalog/store", 200, kCtlStore);
        m_server.onJson("GET", "/api/catalog/coupons", 200,
                        R"({"coupons":[{"id":4,"code":"OI"}],"available_types":[{"value":"fixed","label":"Valor fixo"}]})");
        m_server.onJson("GET", "/api/catalog/availabilities", 200, R"({"availabilities":[{"id":3,"name":"Almoço"}]})");
        auto controller = CatalogController::instance();
        TestTasks::run(controller->doGetStore());
        TestTasks::run(controller->doGetCoupons());
        TestTasks::run(controller->doGetAvailabilities());
        QCOMPARE(storeSettings().value()->name, QStringLiteral("Loja"));
        // Reading with value(0) gives a default record when the list is empty, so a load that
        // brought nothing fails the comparison instead of stopping the program on a bad index.
        QCOMPARE(controller->coupons().value(0).code, QStringLiteral("OI"));
        QCOMPARE(controller->couponTypes().value(0).second, QStringLiteral("Valor fixo"));
        QCOMPARE(controller->availabilities().value(0).name, QStringLiteral("Almoço"));
        QVERIFY(!controller->loadingStore() && !controller->loadingCoupons() && !controller->loadingAvailabilities());

        // Sign-out empties the notifiers and the next user gets a fresh controller.
        catalog().setValue(Catalog{});
        // The catalog was filled by hand just above because this test never loads it; without
        // that, finding it empty afterwards would prove nothing.
        ControllersManager::resetAll();
        QVERIFY(!catalog().value());
        QVERIFY(!storeSettings().value());
        // The old controller is still held by the local pointer, so the new one cannot reuse its
        // address and the comparison is reliable.
        QVERIFY(CatalogController::instance() != controller);
        QVERIFY(CatalogController::instance()->coupons().isEmpty());
    }

    // All steps share one window, so the error counts add up: none after the accepted toggle, one
    // after the refused toggle, two after the refused reorder.
    void toggleAndReorderFailures()
    {
        auto controller = CatalogController::instance();
        m_server.onJson("PATCH", "/api/catalog/items/100", 200, R"({"id":100,"category_id":10,"status":"unavailable"})");
        m_server.onJson("GET", "/api/catalog", 200, ctlCatalog("Novo"));
        TestTasks::run(controller->doToggleProduct(ctlProduct(CatalogStatusEnum::available)));
        // The request carries the opposite of the status the product had: available is sent as
        // unavailable, and the refused case below goes the other way.
        QCOMPARE(m_server.requests().first().body, QByteArray(R"({"status":"unavailable"})"));
        QCOMPARE(calls(), QStringList({"PATCH /api/catalog/items/100", "GET /api/catalog"}));

        // A refused toggle: notice, the error passed on, no reload.
        m_server.reset();
        m_server.onJson("PATCH", "/api/catalog/items/100", 500, "{}");
        // A refused toggle throws to its caller after showing the notice, unlike the save
        // operations, which answer false.
        QVERIFY_THROWS_EXCEPTION(CustomException, TestTasks::run(controller->doToggleProduct(ctlProduct(CatalogStatusEnum::unavailable))));
        QCOMPARE(m_server.requests().first().body, QByteArray(R"({"status":"available"})"));
        QCOMPARE(calls(), QStringList({"PATCH /api/catalog/items/100"}));
        QCOMPARE(ctlToasts(m_window->root.get(), ToastCard::Kind::error).size(), 1);

        // A refused reorder puts the server's order back.
        m_server.reset();
        m_server.onJson("POST", "/api/catalog/items/reorder", 500, R"({"message":"Ordem inválida"})");
        m_server.onJson("GET", "/api/catalog", 200, ctlCatalog("Servidor"));
        // This call returns normally although the server refuses the order; the failure shows only
        // through the notice and the reload.
        TestTasks::run(controller->doReorderProducts(10, {2, 1}));
        // The reload may still be on its way when the task ends, so the check polls. The test for
        // a null catalog keeps the polling from reading through an empty pointer before the data
        // lands.
        QTRY_COMPARE(catalog().value() ? catalog().value()->name : QString(), QStringLiteral("Servidor"));
        QCOMPARE(calls(), QStringList({"POST /api/catalog/items/reorder", "GET /api/catalog"}));
        QTRY_COMPARE(ctlToasts(m_window->root.get(), ToastCard::Kind::error).size(), 2);

        // A good reorder reloads nothing.
        m_server.reset();
        m_server.onJson("POST", "/api/catalog/categories/reorder", 200, "{}");
        // The given order is already the one on screen once the server accepts it, so the single
        // POST is the whole exchange.
        TestTasks::run(controller->doReorderCategories({20, 10}));
        QCOMPARE(calls(), QStringList({"POST /api/catalog/categories/reorder"}));
    }

    void placeLookups()
    {
        auto controller = CatalogController::instance();
        // All three lookups are refused, but only one of them may tell the user. Search and
        // geocoding give an empty result in silence, while place details shows the server's
        // message.
        m_server.onJson("GET", "/api/catalog/places/search", 500, "{}");
        m_server.onJson("GET", "/api/catalog/places/details", 500, R"({"message":"Endereço não encontrado"})");
        m_server.onJson("GET", "/api/catalog/places/geocode", 500, "{}");
        QVERIFY(TestTasks::run(controller->doSearchPlaces("Rua", "t")).isEmpty());
        QVERIFY(!TestTasks::run(controller->doGeocode("Rua")));
        // Has to come before the details call, which adds the one expected notice.
        QVERIFY(ctlToasts(m_window->root.get(), ToastCard::Kind::error).isEmpty());
        QVERIFY(!TestTasks::run(controller->doPlaceDetails("p1", "t")));
        const auto errors = ctlToasts(m_window->root.get(), ToastCard::Kind::error);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0]->description(), QStringLiteral("Endereço não encontrado"));
    }
};

RIDODOR_TEST_MAIN(TestCatalogController)
#include "test_catalog_controller.moc"
