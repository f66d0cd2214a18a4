/*
 * Exercises the marketplace connections screen, its cards and dialogs, and the service beneath
 * them against a fake HTTP server that replays scripted answers and records what it receives. A
 * typical test queues its answers, opens the page in a fresh window, drives the widgets, then
 * checks toasts, cards, global state and the recorded requests. The backend address is set once
 * for the run, while the user, order queue, device and window are reset around each test because
 * they are shared. Answers have to be queued before the page opens, as opening it starts the first
 * fetch. Answers queued for one method and path are used in the order they were added.
 */
#include "test_registry.h"
#include <QScrollBar>
#include <QScrollArea>
#include "app_window.h"
#include "connections_fixtures.h"
#include "controllers/controllers_manager.h"
#include "controllers/provider_controller.h"
#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_validator.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/provider_service.h"
#include "test_env.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/providers/add_provider_item.h"
#include "views/components/providers/entregas_expressas_item.h"
#include "views/components/providers/provider_form_view.h"
#include "views/components/providers/provider_select.h"
#include "views/components/skeleton_shimmer.h"
#include "views/screens/provider/providers_screen.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ConnFixtures;

namespace {
// Goes through User::fromJson, so the test user is built from JSON text. The providers argument is
// pasted in as it is and must be a complete JSON array. The token is the one serviceWire expects
// back in the authorization header.
std::shared_ptr<User> connUser(const QByteArray &providers = "[]")
{
    const QByteArray json = R"({"id":1,"name":"Marta","email":"m@c.br","api_token":"tok-marta","role":"user","providers":)" +
                            providers + "}";
    auto user = std::make_shared<User>(User::fromJson(Json::parse(json.toStdString())));
    // The JSON carries no such field, so the signed-in state is set by hand after parsing.
    user->authenticated = true;
    return user;
}

// Passing no providerId leaves the order without a provider, which stands for an order that
// belongs to no connection and has to survive when one is removed.
Order connOrder(qint64 id, std::optional<qint64> providerId)
{
    Order o;
    o.id = id;
    o.displayId = QString::number(id);
    if (providerId) {
        Provider p;
        p.id = *providerId;
        o.provider = p;
    }
    return o;
}

// Keeps the queue's own order, so a comparison checks both which orders remain and their sequence.
// It expects an id on each order, and connOrder always sets one.
QList<qint64> connOrderIds()
{
    QList<qint64> ids;
    for (const Order &o : ordersQueue().value())
        ids << *o.id;
    return ids;
}

// Searches the whole widget tree below root and filters by kind, so an error toast still on screen
// is not counted as a success. The toasts stay owned by that tree; ask again after the event loop
// has run instead of keeping the pointers.
QList<ToastCard *> connToasts(QWidget *root, ToastCard::Kind kind)
{
    QList<ToastCard *> out;
    for (ToastCard *t : root->findChildren<ToastCard *>())
        if (t->kind() == kind)
            out << t;
    return out;
}

// One active, one expired and one pending connection. The positions matter as well as the ids:
// serviceWire takes the first and second entries by index, and other tests look the cards up as 7,
// 8 and 9.
const QByteArray kConnThree = R"([{"id":7,"provider":"deliverymuch","status":"active","auth_data":{"username":"loja"}},)"
                              R"({"id":8,"provider":"ifood","status":"expired"},)"
                              R"({"id":9,"provider":"anotaai","status":"pending"}])";
} // namespace

// Qt Test runs the private slots; a slot ending in _data supplies the rows for the slot of the
// same name. The server lives for the whole run, while the window is replaced for each test or
// data row.
class TestConnectionsPage : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;

    // The page is created without a parent and handed to the window's navigator. With load left at
    // true the controller is already loading when this returns, so the answers must be in place
    // before the call.
    ProvidersScreen *openPage(bool load = true)
    {
        auto *page = new ProvidersScreen(nullptr, load);
        m_window->navigator->push(page);
        return page;
    }

private slots:
    // Runs once, before the tests. The server has to be started first because its url goes into
    // the environment variable that directs the backend calls.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        // Notices stay their 6 s, so the checks can read them.
        Timing::setScale(1.0);
        // Without this, answers and request counts from an earlier test would leak into checks
        // such as "exactly one request to this path".
        m_server.reset();
        // The user is in place before the window is built, so nothing in the window starts out
        // without one.
        currentUser().setValue(connUser());
        ordersQueue().setValue({});
        Device d = device().value();
        // A flag left on would make the page create an iFood connection as soon as it opens,
        // adding requests and a dialog to tests that expect neither.
        d.openAddProvider = false;
        device().setValue(d);
        m_window = std::make_unique<AppWindow>();
    }

    // Also runs after a failed test. The window goes first, so its pages are gone before the
    // controllers are reset and the current user becomes null.
    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        currentUser().setValue(nullptr);
    }

    // Every call of the page, as a standard server reads it.
    void serviceWire()
    {
        m_server.onJson("GET", "/api/providers", 200, kConnThree);
        m_server.onJson("POST", "/api/providers", 201, R"({"id":20,"provider":"deliverymuch","status":"pending","auth_data":{}})");
        m_server.onJson("DELETE", "/api/providers/20", 200, R"({"message":"ok"})");
        // In JSON, \/ is just an escaped slash, so the parsed url holds plain ones. The code in
        // auth_data is read back below to show that the caller gets this answer and not its own
        // copy.
        m_server.onJson("POST", "/api/providers/8/reauthenticate", 200,
                        R"({"id":8,"provider":"ifood","status":"pending","auth_data":{"code":"1234-5678","url":"http:\/\/x/activate"}})");
        m_server.onJson("POST", "/api/providers/8/authenticate", 200, R"({"id":8,"provider":"ifood","status":"active"})");
        m_server.onJson("POST", "/api/providers/7/authenticate", 200, R"({"id":7,"provider":"deliverymuch","status":"active"})");

        ProviderService service;
        // TestTasks::run hands back the finished result, so the calls run strictly one after
        // another and the recorded requests can be compared by position.
        const QList<Provider> list = TestTasks::run(service.getProviders());
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].authData["username"].get<std::string>(), std::string("loja"));

        ProviderForm form;
        form.provider.provider = ProviderEnum::deliverymuch;
        form.addToTeams = true;
        const Provider created = TestTasks::run(service.createProvider(form));
        QCOMPARE(created.id, 20);
        TestTasks::run(service.deleteProvider(created));
        Provider expired = list[1];
        // The list answer has no token, so one is added here to show that the reauthenticate body
        // carries it.
        expired.token = QStringLiteral("tok-ifood");
        const Provider fresh = TestTasks::run(service.authProvider(expired));
        QCOMPARE(QString::fromStdString(fresh.authData["code"].get<std::string>()), QStringLiteral("1234-5678"));
        // A bare string and an object are sent differently: "ABCD-EF" is wrapped as
        // {"code":"ABCD-EF"}, while an object with username and password becomes the body
        // unchanged.
        TestTasks::run(service.confirmAuth(fresh, Json("ABCD-EF")));
        TestTasks::run(service.confirmAuth(list[0], Json{{"username", "loja"}, {"password", "segredo1"}}));

        const auto requests = m_server.requests();
        // This check must come before the loop: it ends the test on a mismatch, so the index never
        // runs past the six expected entries.
        QCOMPARE(requests.size(), 6);
        const QList<QPair<QByteArray, QString>> expected{
            {"GET", "/api/providers"},
            {"POST", "/api/providers"},
            {"DELETE", "/api/providers/20"},
            {"POST", "/api/providers/8/reauthenticate"},
            {"POST", "/api/providers/8/authenticate"},
            {"POST", "/api/providers/7/authenticate"}};
        for (int i = 0; i < requests.size(); ++i) {
            QCOMPARE(requests[i].method, expected[i].first);
            QCOMPARE(requests[i].path, expected[i].second);
            QCOMPARE(requests[i].header("authorization"), QByteArray("Bearer tok-marta"));
        }
        QCOMPARE(requests[1].header("content-type"), QByteArray("application/json"));
        // Bodies are compared byte for byte, so the order of the keys and the absence of spaces
        // are part of the expectation.
        QCOMPARE(requests[1].body, QByteArray(R"({"provider":"deliverymuch","add_to_teams":true})"));
        QVERIFY(requests[2].body.isEmpty());
        // The connection as it stands: its id, marketplace and token, never status or auth_data.
        QCOMPARE(requests[3].body, QByteArray(R"({"id":8,"provider":"ifood","token":"tok-ifood"})"));
        QCOMPARE(requests[4].body, QByteArray(R"({"code":"ABCD-EF"})"));
        QCOMPARE(requests[5].body, QByteArray(R"({"username":"loja","password":"segredo1"})"));
    }

    // Creation counts as successful only with 201, so a 200 in the first row must be treated as a
    // refusal. The other rows use ordinary error statuses, one for each remaining way the service
    // can be refused.
    void refusedCallsCarryTheBackendMessage_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("create answers 200, not 201") << QByteArray("POST") << "/api/providers" << 200;
        QTest::newRow("create refused") << QByteArray("POST") << "/api/providers" << 422;
        QTest::newRow("delete refused") << QByteArray("DELETE") << "/api/providers/5" << 404;
        QTest::newRow("reauthenticate refused") << QByteArray("POST") << "/api/providers/5/reauthenticate" << 500;
        QTest::newRow("authenticate refused") << QByteArray("POST") << "/api/providers/5/authenticate" << 422;
    }
    void refusedCallsCarryTheBackendMessage()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // The body is a well-formed connection that also holds a message, so the status is what
        // makes the call fail, not a parsing problem.
        m_server.onJson(method, path, status, R"({"id":5,"provider":"ifood","status":"pending","message":"Recusado aqui."})");
        Provider p;
        p.id = 5;
        ProviderService service;
        try {
            // The path picks the call under test. The check for "reauthenticate" has to precede
            // the last branch, because a test for the ending "authenticate" would match both
            // paths. For example, /api/providers/5/authenticate does not end in "reauthenticate"
            // and so falls through to confirmAuth.
            if (path == QStringLiteral("/api/providers"))
                TestTasks::run(service.createProvider(ProviderForm{}));
            else if (method == "DELETE")
                TestTasks::run(service.deleteProvider(p));
            else if (path.endsWith(QStringLiteral("reauthenticate")))
                TestTasks::run(service.authProvider(p));
            else
                TestTasks::run(service.confirmAuth(p, Json("X")));
            QFAIL("a refused call must throw");
        } catch (const CustomException &e) {
            // The title is the general one and the message is the backend's own text, which is
            // what the error toasts show later.
            QCOMPARE(e.title, kDefaultErrorTitle);
            QCOMPARE(e.message, QStringLiteral("Recusado aqui."));
        }
    }

    // The rows sit on both sides of the steps: 400 gives one column and 500 two, 999 gives three
    // and 1100 four. 2000 shows that the count does not grow past four there, and 120 that it does
    // not fall to zero.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1100") << 1100 << 4;
        QTest::newRow("400") << 400 << 1;
        QTest::newRow("2000") << 2000 << 4;
        QTest::newRow("999") << 999 << 3;
        QTest::newRow("500") << 500 << 2;
        QTest::newRow("120") << 120 << 1;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ProviderList::columnsFor(width), columns);
        // The grid lays its cells out that way at that width.
        ProviderList list;
        list.resize(width, 600);
        list.setProviders({}, true);
        list.show();
        // The list works out its columns after being shown and resized, so the value is polled
        // instead of read at once.
        QTRY_COMPARE(list.columns(), columns);
        // Forces pending layout work to finish, otherwise the positions read below could be stale.
        list.layout()->activate();
        const QList<QWidget *> cells = list.cells();
        // Five cells are enough to fill a row of four and start a second one, so wrapping is
        // checked at the widest setting too.
        QCOMPARE(cells.size(), 5);
        for (int i = 0; i < cells.size(); ++i) {
            // Finds the first cell of the row that holds cell i. With three columns, cell 4 gives
            // 4 - 1 = 3, so it must share its y with cell 3. With one column each cell is compared
            // with itself.
            const QWidget *first = cells[i - i % columns];
            QCOMPARE(cells[i]->y(), first->y());
        }
        // The second cell is beside the first only when there are at least two columns; the gap
        // between them must then be 12 pixels.
        if (columns > 1)
            QCOMPARE(cells[1]->x() - (cells[0]->x() + cells[0]->width()), 12);
    }

    // With no connection the grid still holds two cells, the express deliveries card first and the
    // add card after it. Other tests rely on this and take the add card from index 1.
    void noConnectionShowsBannerExpressAndAddCards()
    {
        m_server.onJson("GET", "/api/providers", 200, "[]");
        auto *page = openPage();
        QTRY_VERIFY(!page->controller()->loading());
        QVERIFY(page->banner()->isVisible());
        QCOMPARE(page->banner()->text(), QStringLiteral("Comece conectando o seu primeiro marketplace 👇"));
        const QList<QWidget *> cells = page->list()->cells();
        QCOMPARE(cells.size(), 2);
        QVERIFY(dynamic_cast<EntregasExpressasItem *>(cells[0]));
        QVERIFY(qobject_cast<AddProviderItem *>(cells[1]));
    }

    void loadingShowsSkeletonsAndRetriesEveryFiveSeconds()
    {
        FakeHttpServer::Response failing{500, R"({"message":"fora do ar"})"};
        // Two failures followed by a success, so the list can only appear if the page makes a
        // third request by itself.
        m_server.on("GET", "/api/providers", failing);
        m_server.on("GET", "/api/providers", failing);
        m_server.on("GET", "/api/providers", FakeHttpServer::Response{200, kConnThree});
        // At full speed the two waits add up to 10 s, more than the 5 s a QTRY check allows by
        // default; scaled down they take about 1 s. It must be set before the page opens, and init
        // puts the scale back for the next test.
        Timing::setScale(0.1); // 500 ms between tries
        auto *page = openPage();
        QVERIFY(page->controller()->loading());
        QVERIFY(!page->banner()->isVisible());
        const auto placeholders = providerCards(page->list());
        QCOMPARE(placeholders.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The placeholders are real cards with ids 0 to 2, inactive and disabled, so a click
            // during loading cannot start a sign-in or a removal.
            QVERIFY(placeholders[i]->isPlaceholder());
            QCOMPARE(placeholders[i]->provider().id, i);
            QCOMPARE(placeholders[i]->provider().status, ProviderStatusEnum(ProviderStatusEnum::inactive));
            QVERIFY(!placeholders[i]->isEnabled());
        }
        // The skeleton covers the card and draws bones where its texts and buttons are.
        QPointer<SkeletonShimmer> overlay = placeholders[0]->findChild<SkeletonShimmer *>();
        QVERIFY(overlay);
        QTRY_VERIFY(!overlay || overlay->bones().size() >= 4);
        if (overlay)
            QCOMPARE(overlay->geometry(), placeholders[0]->rect());

        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/providers")).size(), 3);
        QTRY_VERIFY(!page->controller()->loading());
        QCOMPARE(providerCards(page->list()).size(), 3);
        QVERIFY(cardOf(page->list(), 9));
        // One active connection: no banner. Nothing was shown to the user about the failures.
        QVERIFY(!page->banner()->isVisible());
        QVERIFY(m_window->root->findChildren<ToastCard *>().isEmpty());
        // The fetched list is also written to the current user, so other parts that read the user
        // see the same three connections.
        QCOMPARE(currentUser().value()->providers.size(), 3);
    }

    // A reload with the cards already held (a reconnect, say) keeps them and the place in the
    // list: no placeholders, no jump back to the top.
    void aReloadKeepsTheCardsAndThePlace()
    {
        // Builds an array of 14 connections with ids 20 to 33, with a comma before each but the
        // first. Card 33 is the last one, so seeing it means the whole list was laid out.
        QByteArray many = "[";
        for (int i = 0; i < 14; ++i)
            many += QByteArray(i ? "," : "") + "{\"id\":" + QByteArray::number(20 + i) + ",\"provider\":\"anotaai\",\"status\":\"pending\"}";
        many += "]";
        m_server.onJson("GET", "/api/providers", 200, many);
        // The second answer is held back by 300, leaving time to look at the page while the reload
        // is still running. The first one comes without delay.
        m_server.on("GET", "/api/providers", FakeHttpServer::Response{200, many, "application/json", false, -1, 300});
        // The window is kept low so that 14 cards overflow it; without a scroll range, the
        // position check below would prove nothing.
        m_window->root->resize(1020, 600);
        auto *page = openPage();
        QTRY_VERIFY(cardOf(page->list(), 33));
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("providersScroll"));
        QVERIFY(scroll);
        // Lets the layout settle, so that the scroll bar's maximum is final when it is read.
        QTest::qWait(30);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const int at = scroll->verticalScrollBar()->value();
        QVERIFY(at > 0);
        // Started without waiting for it, so the checks can run first during the reload and then
        // again after it has finished.
        runDetached(page->controller()->doGetProviders(), QStringLiteral("recarregar"));
        QTRY_VERIFY(page->controller()->loading());
        QVERIFY(cardOf(page->list(), 33));
        QCOMPARE(scroll->verticalScrollBar()->value(), at);
        QTRY_VERIFY(!page->controller()->loading());
        QVERIFY(cardOf(page->list(), 33));
        QCOMPARE(scroll->verticalScrollBar()->value(), at);
    }

    // The rows spell out the rules of a card: the bin shows on the ones that are not active, "Ver
    // lojas" shows for an active Delivery Much but not for an expired one or for iFood, and an
    // inactive connection has no bottom button because it can only be deleted.
    void cardsByStatus_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("action"); // the bottom button, empty when none
        QTest::addColumn<bool>("bin");
        QTest::addColumn<bool>("stores");
        QTest::newRow("active iFood") << "ifood" << "active" << "Sua integração está ativa e pronta para receber pedidos"
                                      << "Desconectar" << false << false;
        QTest::newRow("active Delivery Much") << "deliverymuch" << "active" << "Sua integração está ativa e pronta para receber pedidos"
                                              << "Desconectar" << false << true;
        QTest::newRow("expired Delivery Much") << "deliverymuch" << "expired"
                                               << "A sua integração está expirada, por favor, reative-a para voltar a receber pedidos"
                                               << "Reconectar" << true << false;
        QTest::newRow("pending Anota AI") << "anotaai" << "pending"
                                          << "A sua integração foi criada e agora você precisa ativa-la para receber pedidos"
                                          << "Conectar" << true << false;
        QTest::newRow("inactive UaiRango") << "uairango" << "inactive"
                                           << "A sua integração está inativa, por favor, crie uma nova para receber pedidos"
                                           << "" << true << false;
    }
    void cardsByStatus()
    {
        QFETCH(QString, provider);
        QFETCH(QString, status);
        QFETCH(QString, description);
        QFETCH(QString, action);
        QFETCH(bool, bin);
        QFETCH(bool, stores);
        const Provider p = Provider::fromJson({{"id", 3}, {"provider", provider.toStdString()}, {"status", status.toStdString()}});
        ProviderItem item(p);
        item.resize(300, 240);
        item.show();
        QCOMPARE(item.descriptionText(), description);
        QStringList buttons;
        // The bin is a QToolButton, not a QPushButton, so it does not turn up in this list and is
        // checked separately by its object name.
        for (QPushButton *b : item.findChildren<QPushButton *>())
            buttons << b->text();
        QCOMPARE(buttons.contains(QStringLiteral("Ver lojas")), stores);
        // Taken out after its own check, so that what remains must be exactly the one expected
        // action, or nothing.
        buttons.removeAll(QStringLiteral("Ver lojas"));
        QCOMPARE(buttons, action.isEmpty() ? QStringList() : QStringList{action});
        auto *binButton = item.findChild<QToolButton *>(QStringLiteral("providerDelete"));
        QCOMPARE(binButton != nullptr, bin);
        if (binButton)
            QCOMPARE(binButton->toolTip(), QStringLiteral("Excluir conexão"));
        // The spies are connected before any click, since a signal sent earlier would not be
        // counted.
        QSignalSpy signIn(&item, &ProviderItem::signInRequested);
        QSignalSpy remove(&item, &ProviderItem::removeRequested);
        if (auto *button = item.findChild<QPushButton *>(QStringLiteral("providerSignIn")))
            button->click();
        if (auto *button = item.findChild<QPushButton *>(QStringLiteral("providerDisconnect")))
            button->click();
        if (binButton)
            binButton->click();
        // A sign-in is asked for once when the card offers it, whether worded as connect or
        // reconnect, and not at all otherwise.
        QCOMPARE(signIn.size(), (action == QStringLiteral("Conectar") || action == QStringLiteral("Reconectar")) ? 1 : 0);
        // Both the bin and the disconnect button ask for removal. An active iFood gives 0 + 1 = 1
        // and a pending Anota AI gives 1 + 0 = 1, so each card has exactly one way to be removed.
        QCOMPARE(remove.size(), int(bin) + (action == QStringLiteral("Desconectar") ? 1 : 0));
    }

    void providerSelectOffersTheConnectableMarketplaces()
    {
        // Records what the callback receives, in order. It is declared before the selects because
        // their callbacks refer to it and it has to outlive them.
        QList<std::optional<ProviderEnum>> heard;
        ProviderSelect required(ProviderEnum(ProviderEnum::ifood), [&](std::optional<ProviderEnum> p) { heard << p; });
        QCOMPARE(required.comboBox()->count(), 6);
        QStringList labels;
        for (int i = 0; i < required.comboBox()->count(); ++i) {
            labels << required.comboBox()->itemText(i);
            QVERIFY(!required.comboBox()->itemIcon(i).isNull());
        }
        QCOMPARE(labels, QStringList({"IFood", "AiPede", "Delivery Much", "AnotaAI", "UaiRango", "Mais Delivery"}));
        QCOMPARE(required.provider(), std::optional<ProviderEnum>(ProviderEnum::ifood));
        required.setProvider(ProviderEnum::maisdelivery);
        required.setProvider(std::nullopt); // not passed on: a value is required
        // The empty value does reach the field, which is why validation fails, but the callback is
        // not told. The value given at construction is not reported either, so only maisdelivery
        // was heard.
        QVERIFY(!required.validate());
        QCOMPARE(required.errorText(), AppValidator::kRequiredMessage);
        QCOMPARE(heard, QList<std::optional<ProviderEnum>>({ProviderEnum(ProviderEnum::maisdelivery)}));

        heard.clear();
        ProviderSelect::Options options;
        options.clearable = true;
        options.compact = true;
        // When clearing is allowed, no value is a valid state, and pressing the clear button does
        // report the empty value to the callback.
        ProviderSelect clearable(std::nullopt, [&](std::optional<ProviderEnum> p) { heard << p; }, options);
        QCOMPARE(clearable.comboBox()->placeholderText(), QStringLiteral("Selecione uma Integração"));
        QVERIFY(clearable.validate());
        clearable.setProvider(ProviderEnum::aipede);
        clearable.findChild<QToolButton *>(QStringLiteral("selectClear"))->click();
        QCOMPARE(heard, QList<std::optional<ProviderEnum>>({ProviderEnum(ProviderEnum::aipede), std::nullopt}));
    }

    void closingNewConnectionCreatesNothing()
    {
        m_server.onJson("GET", "/api/providers", 200, "[]");
        auto *page = openPage();
        QTRY_VERIFY(!page->controller()->loading());
        auto *add = qobject_cast<AddProviderItem *>(page->list()->cells()[1]);
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(openDialogTitles(m_window->root.get()), QStringList{QStringLiteral("Nova conexão")});
        auto *form = m_window->root->findChild<ProviderFormView *>();
        // The form starts on iFood with the teams box unticked; the tests that continue without
        // touching a field depend on these defaults.
        QCOMPARE(form->providerField()->provider(), std::optional<ProviderEnum>(ProviderEnum::ifood));
        QVERIFY(!form->addToTeamsBox()->isChecked());
        QVERIFY(AppDialogs::closeTopmost(m_window->root.get()));
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        // Nothing signals that a request was not sent, so the test waits a little to give an
        // unwanted one time to arrive before counting.
        QTest::qWait(50);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers")).size() == 1); // the first fetch only
        QCOMPARE(m_server.requests().last().method, QByteArray("GET"));
    }

    void addingCreatesThenOpensTheNewConnectionsSignIn()
    {
        // The first answer serves the opening of the page, the second the fetch after the
        // creation. Only the POST answer holds a username, so finding it in the panel shows that
        // the panel got the created connection and not the one from the list.
        m_server.onJson("GET", "/api/providers", 200, "[]");
        m_server.onJson("GET", "/api/providers", 200, R"([{"id":31,"provider":"deliverymuch","status":"pending"}])");
        m_server.onJson("POST", "/api/providers", 201,
                        R"({"id":31,"provider":"deliverymuch","status":"pending","auth_data":{"username":"cantina"}})");
        auto *page = openPage();
        QTRY_VERIFY(!page->controller()->loading());
        // addProvider waits for the user's choices in the dialog, so it runs detached while the
        // test fills in the form.
        runDetached(page->addProvider(), QStringLiteral("teste"));
        ProviderFormView *form = nullptr;
        // The assignment sits inside the polled condition: the search repeats until the form
        // exists, and the pointer is then ready to use.
        QTRY_VERIFY((form = m_window->root->findChild<ProviderFormView *>()));
        form->providerField()->setProvider(ProviderEnum::deliverymuch);
        form->addToTeamsBox()->click();
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("providerFormContinue")), Qt::LeftButton);

        ProviderAuthPanel *panel = nullptr;
        QTRY_VERIFY((panel = m_window->root->findChild<ProviderAuthPanel *>()));
        QCOMPARE(openDialogTitles(m_window->root.get()), QStringList{QStringLiteral("Autenticação")});
        // The connection as created: no "reauthenticate" first.
        QCOMPARE(panel->provider().id, 31);
        QCOMPARE(panel->provider().authData["username"].get<std::string>(), std::string("cantina"));
        const auto posts = m_server.requestsTo(QStringLiteral("/api/providers"));
        // Despite its name the list holds each request to that path whatever its method: index 0
        // is the page's own GET and index 1 the creation.
        QCOMPARE(posts[1].method, QByteArray("POST"));
        QCOMPARE(posts[1].body, QByteArray(R"({"provider":"deliverymuch","add_to_teams":true})"));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/31/reauthenticate")).isEmpty());
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::success).size(), 1);
        QCOMPARE(connToasts(m_window->root.get(), ToastCard::Kind::success).first()->title(), QStringLiteral("Conexão criada com Sucesso!"));
        QTRY_VERIFY(cardOf(page->list(), 31));
        // The loading overlay must be gone by the time the panel is open, otherwise it would cover
        // the sign-in.
        QVERIFY(!LoadingOverlay::isVisible());

        // "Cancelar" of the panel closes the dialog and sends nothing.
        emit panel->cancelled();
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/31/authenticate")).isEmpty());
    }

    void refusedCreationOpensNoSignIn()
    {
        m_server.onJson("GET", "/api/providers", 200, "[]");
        m_server.onJson("POST", "/api/providers", 422, R"({"message":"Escolha uma integração válida."})");
        auto *page = openPage();
        QTRY_VERIFY(!page->controller()->loading());
        runDetached(page->addProvider(), QStringLiteral("teste"));
        ProviderFormView *form = nullptr;
        QTRY_VERIFY((form = m_window->root->findChild<ProviderFormView *>()));
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("providerFormContinue")), Qt::LeftButton);
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::error).size(), 1);
        const ToastCard *toast = connToasts(m_window->root.get(), ToastCard::Kind::error).first();
        QCOMPARE(toast->title(), kDefaultErrorTitle);
        QCOMPARE(toast->description(), QStringLiteral("Escolha uma integração válida."));
        // Leaves time for a sign-in panel to open wrongly before its absence is checked.
        QTest::qWait(50);
        QVERIFY(!m_window->root->findChild<ProviderAuthPanel *>());
        QVERIFY(!LoadingOverlay::isVisible());
        // One GET from opening the page and the refused POST make two.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/providers")).size(), 2); // no fetch after a refusal
    }

    void reconnectingKeepsTheDialogOpenUntilTheBackendAccepts()
    {
        m_server.onJson("GET", "/api/providers", 200, kConnThree);
        m_server.onJson("GET", "/api/providers", 200, R"([{"id":8,"provider":"ifood","status":"active"}])");
        m_server.onJson("POST", "/api/providers/8/reauthenticate", 200,
                        R"({"id":8,"provider":"ifood","status":"expired","auth_data":{"code":"4321-8765","url":"http:\/\/127.0.0.1:9/ativar"}})");
        // The first confirmation is refused and the second accepted, so the same open panel can be
        // used for both attempts.
        m_server.on("POST", "/api/providers/8/authenticate", {422, R"({"message":"Código de autorização inválido ou expirado."})"});
        m_server.on("POST", "/api/providers/8/authenticate", {200, R"({"id":8,"provider":"ifood","status":"active"})"});
        auto *page = openPage();
        QTRY_VERIFY(cardOf(page->list(), 8));
        // Signing in from an existing card asks the backend to reauthenticate first, unlike the
        // path after a creation, which goes straight to the panel.
        cardOf(page->list(), 8)->findChild<QPushButton *>(QStringLiteral("providerSignIn"))->click();

        ProviderAuthPanel *panel = nullptr;
        QTRY_VERIFY((panel = m_window->root->findChild<ProviderAuthPanel *>()));
        // The backend's fresh copy reaches the panel.
        QCOMPARE(panel->provider().authData["code"].get<std::string>(), std::string("4321-8765"));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/providers/8/reauthenticate")).size(), 1);

        PanelDone::finish(panel, Json("ERRADO"));
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::error).size(), 1);
        QCOMPARE(connToasts(m_window->root.get(), ToastCard::Kind::error).first()->description(),
                 QStringLiteral("Código de autorização inválido ou expirado."));
        // If the refusal were going to close the dialog it would do so within this wait; after it
        // the title must still be there and the overlay gone, so the user can try again.
        QTest::qWait(30);
        QCOMPARE(openDialogTitles(m_window->root.get()), QStringList{QStringLiteral("Autenticação")});
        QVERIFY(!LoadingOverlay::isVisible());

        PanelDone::finish(panel, Json("AUT-1"));
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        const auto confirms = m_server.requestsTo(QStringLiteral("/api/providers/8/authenticate"));
        QCOMPARE(confirms.size(), 2);
        // Index 1 is the second attempt, so the body must hold the new code and not the refused
        // one.
        QCOMPARE(confirms[1].body, QByteArray(R"({"code":"AUT-1"})"));
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::success).size(), 1);
        QCOMPARE(connToasts(m_window->root.get(), ToastCard::Kind::success).first()->title(),
                 QStringLiteral("Autenticação realizada com Sucesso!"));
        // The fetch after the sign-in returns connection 8 alone and active. That replaces the
        // whole list: the user no longer has an expired connection, and the grid goes from three
        // cards to one.
        QTRY_VERIFY(!currentUser().value()->hasExpiredProviders());
        QTRY_COMPARE(providerCards(page->list()).size(), 1);
    }

    void refusedReauthenticationOpensNoDialog()
    {
        m_server.onJson("GET", "/api/providers", 200, kConnThree);
        m_server.onJson("POST", "/api/providers/9/reauthenticate", 500, R"({"message":"Falha no servidor."})");
        auto *page = openPage();
        QTRY_VERIFY(cardOf(page->list(), 9));
        // The fresh copy has to arrive before the dialog opens, so a refusal here ends in an error
        // toast and nothing else.
        runDetached(page->signIn(cardOf(page->list(), 9)->provider()), QStringLiteral("teste"));
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::error).size(), 1);
        QTest::qWait(30);
        QVERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        QVERIFY(!LoadingOverlay::isVisible());
    }

    // Removing asks first, takes the connection's orders off the board before the list comes
    // back, and a refusal leaves both where they were.
    void removingTakesItsOrdersOffTheBoardAtOnce()
    {
        m_server.onJson("GET", "/api/providers", 200, kConnThree);
        // The fetch after the removal is slow: the board must not wait for it.
        m_server.on("GET", "/api/providers",
                    {200, R"([{"id":8,"provider":"ifood","status":"expired"},{"id":9,"provider":"anotaai","status":"pending"}])",
                     "application/json", false, -1, 3000});
        // Orders 1 and 3 belong to connection 7, order 2 to connection 8 and order 4 to none, so
        // removing 7 must leave exactly 2 and 4.
        ordersQueue().setValue({connOrder(1, 7), connOrder(2, 8), connOrder(3, 7), connOrder(4, std::nullopt)});
        auto *page = openPage();
        QTRY_VERIFY(cardOf(page->list(), 7));

        // "Cancelar" keeps everything.
        cardOf(page->list(), 7)->findChild<QPushButton *>(QStringLiteral("providerDisconnect"))->click();
        RequestChoiceDialog *choice = nullptr;
        QTRY_VERIFY((choice = m_window->root->findChild<RequestChoiceDialog *>()));
        QCOMPARE(choice->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("Excluir conexão?"));
        QCOMPARE(choice->findChild<QLabel *>(QStringLiteral("choiceMessage"))->text(),
                 QStringLiteral("Você tem certeza que deseja excluir a conexão? \nEssa ação não poderá ser desfeita."));
        // The confirm button names the action and carries the "danger" variant, which marks it as
        // destructive.
        QCOMPARE(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm"))->text(), QStringLiteral("Excluir"));
        QCOMPARE(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm"))->property("variant").toString(),
                 QStringLiteral("danger"));
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("choiceCancel")), Qt::LeftButton);
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        // A closed dialog can stay in the widget tree for a moment. Without this wait the next
        // search could find the old dialog and click a button that no longer matters.
        QTRY_VERIFY(!m_window->root->findChild<RequestChoiceDialog *>());

        // A refused removal.
        m_server.on("DELETE", "/api/providers/7", {500, R"({"message":"Não foi possível remover."})"});
        m_server.on("DELETE", "/api/providers/7", {200, R"({"message":"ok"})"});
        runDetached(page->removeProvider(cardOf(page->list(), 7)->provider()), QStringLiteral("teste"));
        QTRY_VERIFY((choice = m_window->root->findChild<RequestChoiceDialog *>()));
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm")), Qt::LeftButton);
        QTRY_COMPARE(connToasts(m_window->root.get(), ToastCard::Kind::error).size(), 1);
        // Orders leave the board only once the backend has accepted the removal, so after the
        // refusal all four are still there, in the same order.
        QCOMPARE(connOrderIds(), QList<qint64>({1, 2, 3, 4}));
        QVERIFY(cardOf(page->list(), 7));
        QTRY_VERIFY(!m_window->root->findChild<RequestChoiceDialog *>());

        runDetached(page->removeProvider(cardOf(page->list(), 7)->provider()), QStringLiteral("teste"));
        QTRY_VERIFY((choice = m_window->root->findChild<RequestChoiceDialog *>()));
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm")), Qt::LeftButton);
        // The slow list answer has not arrived yet, so the orders must have been dropped because
        // the removal succeeded, not because a new list came in.
        QTRY_COMPARE(connOrderIds(), QList<qint64>({2, 4}));
        QVERIFY(page->controller()->loading()); // the list is still on its way
        // One refused and one accepted DELETE; the cancelled dialog before them sent nothing, or
        // there would be three.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/providers/7")).size(), 2);
        QTRY_VERIFY(connToasts(m_window->root.get(), ToastCard::Kind::success).size() == 1);
        QCOMPARE(connToasts(m_window->root.get(), ToastCard::Kind::success).first()->title(),
                 QStringLiteral("Conexão Removida com Sucesso!"));
        // The list answer is held back by 3000, so this wait gets more room than the default 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!page->controller()->loading(), 8000);
        QVERIFY(!cardOf(page->list(), 7));

        // The bin of a connection that is not active asks with the short text.
        runDetached(page->removeProvider(cardOf(page->list(), 9)->provider()), QStringLiteral("teste"));
        QTRY_VERIFY((choice = m_window->root->findChild<RequestChoiceDialog *>()));
        QCOMPARE(choice->findChild<QLabel *>(QStringLiteral("choiceMessage"))->text(),
                 QStringLiteral("Você tem certeza que deseja excluir a conexão?"));
        // Closing the dialog without choosing counts as a no: no request for connection 9 may
        // follow.
        AppDialogs::closeTopmost(m_window->root.get());
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/9")).isEmpty());
    }

    // After a token sign-in that asks for it, the page creates an iFood connection and opens its
    // sign-in without asking which marketplace; the request is taken once.
    void tokenSignInStartConnectsIfoodAtOnce()
    {
        // init has just cleared this flag, so it is set here, before the page opens and reads it.
        Device d = device().value();
        d.openAddProvider = true;
        device().setValue(d);
        m_server.onJson("GET", "/api/providers", 200, "[]");
        m_server.onJson("POST", "/api/providers", 201,
                        R"({"id":40,"provider":"ifood","status":"pending","auth_data":{"code":"1111-2222","url":"http:\/\/127.0.0.1:9/a"}})");
        auto *page = openPage();
        // The flag is already cleared when the page has been created, before any answer arrives,
        // so a second page cannot act on it again.
        QVERIFY(!device().value().openAddProvider);
        ProviderAuthPanel *panel = nullptr;
        QTRY_VERIFY((panel = m_window->root->findChild<ProviderAuthPanel *>()));
        QCOMPARE(panel->provider().provider, ProviderEnum(ProviderEnum::ifood));
        QCOMPARE(panel->provider().id, 40);
        QVERIFY(!m_window->root->findChild<ProviderFormView *>());
        QCOMPARE(openDialogTitles(m_window->root.get()), QStringList{QStringLiteral("Autenticação")});
        // The page's fetches use the same path, so the creations are picked out by method before
        // they are compared.
        const auto calls = m_server.requestsTo(QStringLiteral("/api/providers"));
        QList<QByteArray> posts;
        for (const auto &r : calls)
            if (r.method == "POST")
                posts << r.body;
        QCOMPARE(posts, QList<QByteArray>({R"({"provider":"ifood","add_to_teams":false})"}));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/providers/40/reauthenticate")).isEmpty());
        AppDialogs::closeTopmost(m_window->root.get());
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());

        // Opening the page again does not create another.
        m_window->navigator->pop();
        // Lets the first page finish leaving before a new one is opened.
        QTest::qWait(20);
        openPage();
        QTest::qWait(50);
        posts.clear();
        for (const auto &r : m_server.requestsTo(QStringLiteral("/api/providers")))
            if (r.method == "POST")
                posts << r.body;
        // The server keeps its record for the whole test, so the one POST counted here is the
        // creation from the first opening.
        QCOMPARE(posts.size(), 1);
        Q_UNUSED(page);
    }

    // What the panels gather (passwords, marketplace keys) never reaches the log, refused or not.
    void signInSecretsStayOutOfTheLog()
    {
        // A message handler is a plain function pointer, so its lambda cannot capture anything and
        // can only reach a static list. Being static, the list keeps its content between runs and
        // is cleared first.
        static QStringList logged;
        logged.clear();
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
            logged << QString::fromLatin1(ctx.category) + QLatin1Char(' ') + msg;
        });
        // Turns on the categories under this prefix at all levels, debug included, so a line that
        // is normally filtered out is checked as well.
        QLoggingCategory::setFilterRules(QStringLiteral("ridodor.*=true"));
        m_server.on("POST", "/api/providers/7/authenticate", {422, R"({"message":"Usuário ou senha incorretos."})"});
        // The second answer is a success whose body is not JSON, which takes the path where an
        // unreadable answer might be logged along with its request.
        m_server.on("POST", "/api/providers/7/authenticate", {200, "nao e json", "text/plain"});
        auto controller = ControllersManager::shared<ProviderController>();
        Provider dm;
        dm.id = 7;
        dm.provider = ProviderEnum::deliverymuch;
        const Json value{{"username", "loja"}, {"password", "Segredo#9931"}};
        // Two rounds use up the two answers, first the refusal and then the unreadable body.
        // Exceptions are swallowed because only what was logged and shown matters here.
        for (int i = 0; i < 2; ++i) {
            try {
                TestTasks::run(controller->doConfirmAuth(dm, value));
            } catch (const std::exception &) {
            }
        }
        // And through a link that fails.
        qputenv("RIDODOR_BACKEND_URL", "http://127.0.0.1:9/api/");
        try {
            TestTasks::run(controller->doConfirmAuth(dm, value));
        } catch (const std::exception &) {
        }
        // The address, the filter rules and the message handler are put back before the first
        // check, because a failing check leaves the function at once and later tests would inherit
        // the changed settings.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        // Shows that the first two calls really reached the server; the third went to the other
        // address and is not counted.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/providers/7/authenticate")).size(), 2);
        // With an empty log the loop below would pass without checking anything.
        QVERIFY(!logged.isEmpty());
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(QStringLiteral("Segredo#9931")), qPrintable(line));
        // The same value must not show up in the text of an error toast either.
        for (ToastCard *toast : m_window->root->findChildren<ToastCard *>())
            QVERIFY(!toast->description().contains(QStringLiteral("Segredo#9931")));
    }
};

// The test class declares Q_OBJECT in a .cpp, so its moc output has to be included after the
// class, as done below; without it the meta-object code would be undefined when linking.
RIDODOR_TEST_MAIN(TestConnectionsPage)
#include "test_connections_page.moc"
