// The storefront banner above the board: each form it takes from the status, and its switch
// against a real server (the request, busy while it runs, the notice on failure).
#include "test_registry.h"
#include "app_window.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_settings.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/orders/storefront_banner.h"
#include "views/screens/orders/order_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Lets the enum travel as a test data column, from addColumn through QFETCH.
Q_DECLARE_METATYPE(StorefrontBanner::Form)

namespace {
// Puts a status into the shared storefrontStatus value, the way every test here feeds the banner.
// Empty input stands for no status known, which differs from a parsed status that says closed.
void setStorefront(const QByteArray &json)
{
    if (json.isEmpty())
        storefrontStatus().setValue(std::nullopt);
    else
        storefrontStatus().setValue(StorefrontStatus::fromJson(Json::parse(json.toStdString())));
}

// Gives the text a user would see: a label that is missing or hidden yields an empty string, so
// rows can use "" for both. isVisibleTo judges visibility relative to root, so root itself need
// not be on screen.
QString labelText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QLatin1String(name));
    return label && label->isVisibleTo(root) ? label->text() : QString();
}
} // namespace

// Feeds statuses to a StorefrontBanner and checks what it shows, where its set-up box leads, and
// what its button sends. One local HTTP server and one signed-in user, set up in initTestCase,
// serve the whole class. The storefront status is global, so cleanup clears it after each row.
class TestOrdersStorefrontBanner : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
        // The server has to be running before its address is put in the environment for the
        // backend calls.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        // The token given here is the one actionSendsTheSwitch expects in the authorization
        // header.
        auto user = std::make_shared<User>(User::fromJson(Json::parse(R"({"id":1,"name":"Marta","email":"m@m.com","role":"user","api_token":"tok-3"})")));
        user->authenticated = true;
        currentUser().setValue(user);
    }
    // actionSendsTheSwitch counts requests and looks at the first one, so each row has to start
    // with none recorded.
    void init() { m_server.reset(); }
    void cleanup()
    {
        // Undoes the real-time scale that failureShowsTheReason sets, even when that test stops
        // early on a failed check.
        Timing::setScale(0.001);
        m_server.setFallback({});
        storefrontStatus().setValue(std::nullopt);
    }

    void forms_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<StorefrontBanner::Form>("form");
        QTest::addColumn<QString>("title");  // the pending line for the set-up form
        QTest::addColumn<QString>("detail"); // "Próximo: ..." for the set-up form
        QTest::addColumn<QString>("action");
        using F = StorefrontBanner::Form;
        // Without a status the banner is hidden, and every text expected from it is empty.
        QTest::newRow("no status known") << QByteArray() << F::hidden << "" << "" << "";
        QTest::newRow("one step, not published")
            << QByteArray(R"({"activation":{"pendentes":1,"no_ar":false,"proximo":"Cadastre o endereço"}})") << F::pending
            << "Seu cardápio ainda não está no ar. Falta 1 passo." << "Próximo: Cadastre o endereço" << "";
        // A missing no_ar counts as not published, and without "proximo" there is no detail line.
        // The count selects the wording: 1 gives "Falta 1 passo", 3 gives "Faltam 3 passos".
        QTest::newRow("three steps, not published")
            << QByteArray(R"({"activation":{"pendentes":3}})") << F::pending
            << "Seu cardápio ainda não está no ar. Faltam 3 passos." << "" << "";
        // Once published, the wording changes from steps to items, and pending work takes
        // precedence over the open form although "open" is true.
        QTest::newRow("one item, published")
            << QByteArray(R"({"open":true,"no_ar":true,"activation":{"pendentes":1}})") << F::pending
            << "Falta 1 item para completar sua loja." << "" << "";
        // Here no_ar is nested in activation instead of at the top level, and the count is text;
        // both are accepted.
        QTest::newRow("two items, published in activation")
            << QByteArray(R"({"activation":{"pendentes":"2","no_ar":true,"proximo":"Foto de capa"}})") << F::pending
            << "Faltam 2 itens para completar sua loja." << "Próximo: Foto de capa" << "";
        // Zero pending steps count as no set-up left, so the banner moves on to the open form.
        QTest::newRow("no pending steps left")
            << QByteArray(R"({"open":true,"activation":{"pendentes":0}})") << F::open << "Recebendo pedidos" << "" << "Fechar agora";
        QTest::newRow("open out of hours")
            << QByteArray(R"({"open":true,"open_until":"2026-12-14T23:59:00"})") << F::open << "Recebendo pedidos"
            << "Aberto fora do horário até 14/12/2026 23:59" << "Fechar agora";
        // With one mode closed, the detail tells when that mode opens and the open_until time is
        // not shown, unlike in the row above.
        QTest::newRow("open for delivery only")
            << QByteArray(R"({"open":true,"open_until":"2026-12-14T23:59:00","modalidades":{"delivery":{"aberta":true},"takeout":{"aberta":false,"abre_em":"18:00"}}})")
            << F::open << "Recebendo só entrega" << "Retirada abre 18:00" << "Fechar agora";
        // Offline has its own fixed sentence: the label and the next opening from the status are
        // both left out, and no button is offered.
        QTest::newRow("offline")
            << QByteArray(R"({"open":false,"reason":"offline","reason_label":"Sem conexão","next_opening_at":"2026-12-15T11:00:00"})")
            << F::closed << "Cardápio fechado" << "Sem conexão com o servidor. O cardápio reabre sozinho quando voltar." << "";
        QTest::newRow("paused until")
            << QByteArray(R"({"open":false,"reason":"paused","paused_until":"2026-12-14T20:30:00"})") << F::closed
            << "Cardápio fechado" << "Fechado até 14/12/2026 20:30" << "Reabrir";
        // Without paused_until the pause has no end to show. The next opening in the status is not
        // used, since reopening is left to the button.
        QTest::newRow("paused by hand")
            << QByteArray(R"({"open":false,"reason":"paused","next_opening_at":"2026-12-15T11:00:00"})") << F::closed
            << "Cardápio fechado" << "Fechado manualmente" << "Reabrir";
        QTest::newRow("outside hours with next opening")
            << QByteArray(R"({"open":false,"reason":"outside_hours","reason_label":"Fora do horário","next_opening_at":"2026-12-15T11:00:00"})")
            << F::closed << "Cardápio fechado" << "Fora do horário · abre 15/12/2026 11:00" << "Abrir agora";
        // When the status gives no label, "Fechado" takes its place before the opening time.
        QTest::newRow("outside hours without a label")
            << QByteArray(R"({"open":false,"reason":"outside_hours","next_opening_at":"2026-12-15T11:00:00"})")
            << F::closed << "Cardápio fechado" << "Fechado · abre 15/12/2026 11:00" << "Abrir agora";
        // Only the paused and outside-hours rows have a button among the closed ones; another
        // reason shows just its label.
        QTest::newRow("closed for another reason, no next opening")
            << QByteArray(R"({"open":false,"reason":"holiday","reason_label":"Feriado"})") << F::closed
            << "Cardápio fechado" << "Feriado" << "";
        QTest::newRow("closed with nothing said") << QByteArray(R"({"open":false})") << F::closed << "Cardápio fechado" << "" << "";
    }
    void forms()
    {
        QFETCH(QByteArray, status);
        QFETCH(StorefrontBanner::Form, form);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, action);
        QWidget host;
        auto *banner = new StorefrontBanner(&host);
        host.resize(900, 200);
        host.show();
        // Set after the banner exists, so the form must come from following the status and not
        // only from reading it at construction.
        setStorefront(status);
        QCOMPARE(banner->form(), form);
        QCOMPARE(banner->isVisibleTo(&host), form != StorefrontBanner::Form::hidden);
        const bool pending = form == StorefrontBanner::Form::pending;
        // The pending form has its own pair of labels, so the names to look up depend on the form.
        QCOMPARE(labelText(banner, pending ? "storefrontPendingText" : "storefrontTitle"), title);
        QCOMPARE(labelText(banner, pending ? "storefrontPendingNext" : "storefrontDetail"), detail);
        auto *button = banner->findChild<CustomButton *>(QStringLiteral("storefrontAction"));
        // A hidden button is read as an empty string, matching the rows that expect no action.
        QCOMPARE(button->isVisibleTo(banner) ? button->text() : QString(), action);
        if (!action.isEmpty()) {
            QCOMPARE(button->accessibleName(), action);
            QVERIFY(button->isEnabled());
        }
    }

    // The set-up box leads to where the next step is done.
    void pendingBoxOpensTheStep_data()
    {
        QTest::addColumn<QByteArray>("aba");
        QTest::addColumn<QString>("page");
        QTest::newRow("products tab: the catalog") << QByteArray("produtos") << "catalog";
        QTest::newRow("address tab: store settings") << QByteArray("endereco") << "storeSettings";
        QTest::newRow("no tab: store settings") << QByteArray("null") << "storeSettings";
    }
    void pendingBoxOpensTheStep()
    {
        QFETCH(QByteArray, aba);
        QFETCH(QString, page);
        // Starts on a screen other than either target, so the later comparison proves that the key
        // press moved it.
        AppSettings::currentScreen().setValue(PagesEnum::orders);
        // null goes into the JSON bare, while a tab name needs quotes: produtos becomes
        // "produtos".
        const QByteArray value = aba == "null" ? aba : '"' + aba + '"';
        setStorefront(R"({"activation":{"pendentes":2,"aba":)" + value + "}}");
        StorefrontBanner banner;
        banner.show();
        auto *box = banner.findChild<QAbstractButton *>(QStringLiteral("storefrontPending"));
        QVERIFY(box && box->isVisible());
        QVERIFY(!box->accessibleName().isEmpty());
        box->setFocus();
        // Pressed by keyboard, so the box must work as a real button and not only react to the
        // mouse.
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(AppSettings::currentScreen().value().name(), page);
        // The current screen is shared by the whole process, so it is put back for the tests that
        // follow.
        AppSettings::currentScreen().setValue(PagesEnum::orders);
    }

    // On the orders page the banner sits above everything else, the empty state included.
    void bannerTopsTheOrdersPage()
    {
        // With no orders in the queue the page shows its empty state, which the banner is measured
        // against below.
        ordersQueue().setValue({});
        setStorefront(R"({"open":false,"no_ar":true,"reason":"paused"})");
        AppWindow window;
        auto *page = new OrderScreen(nullptr, false);
        window.navigator->push(page);
        QTest::qWait(20);
        auto *banner = page->findChild<StorefrontBanner *>();
        QVERIFY(banner);
        QVERIFY(banner->isVisible());
        QVERIFY(page->showsEmptyState());
        auto *empty = page->findChild<QWidget *>(QStringLiteral("ordersEmptyState"));
        QVERIFY(empty && empty->isVisible());
        // The banner's bottom edge and the empty state's top edge are both taken in page
        // coordinates; being equal is allowed, overlapping is not.
        QVERIFY(banner->mapTo(page, QPoint(0, banner->height())).y() <= empty->mapTo(page, QPoint(0, 0)).y());
        setStorefront({});
        QVERIFY(!banner->isVisible());
    }

    void actionSendsTheSwitch_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("after"); // button label once the reply is in
        // Both texts serve twice: as the status before the click in one row and as the server's
        // reply in another.
        const QByteArray closedByHand = R"({"open":false,"no_ar":true,"reason":"paused"})";
        const QByteArray open = R"({"open":true,"no_ar":true})";
        // Closing and reopening share one path and differ only in the "paused" flag of the body.
        QTest::newRow("Fechar agora pauses") << open << "/api/catalog/store/pause" << QByteArray(R"({"paused":true})") << closedByHand << "Reabrir";
        QTest::newRow("Reabrir resumes") << closedByHand << "/api/catalog/store/pause" << QByteArray(R"({"paused":false})") << open << "Fechar agora";
        // Outside hours nothing is paused, so this uses the open path with an empty JSON object as
        // its body.
        QTest::newRow("Abrir agora opens out of hours")
            << QByteArray(R"({"open":false,"reason":"outside_hours","next_opening_at":"2026-12-15T11:00:00"})")
            << "/api/catalog/store/open" << QByteArray("{}") << open << "Fechar agora";
    }
    void actionSendsTheSwitch()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(QString, after);
        FakeHttpServer::Response slow{200, reply};
        // The delay leaves time to check the busy state and to press again before the reply
        // arrives.
        slow.delayMs = 150;
        m_server.on("POST", path, slow);
        setStorefront(status);
        StorefrontBanner banner;
        banner.show();
        // Created before the click so that the signal cannot be missed.
        QSignalSpy finished(&banner, &StorefrontBanner::actionFinished);
        auto *button = banner.findChild<CustomButton *>(QStringLiteral("storefrontAction"));
        QTest::mouseClick(button, Qt::LeftButton);
        // Busy while the call runs: the button takes no second press.
        QVERIFY(banner.isBusy());
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        // One request after two clicks shows that the second press sent nothing.
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().path, path);
        QCOMPARE(m_server.requests().first().body, body);
        QCOMPARE(m_server.requests().first().header("authorization"), QByteArray("Bearer tok-3"));
        QVERIFY(!banner.isBusy());
        QVERIFY(button->isEnabled());
        // The new label comes from the status in the reply: nothing else in this test changes the
        // storefront after the click.
        QCOMPARE(button->text(), after);
    }

    void failureShowsTheReason_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("description");
        // A message in the reply body is shown as it is. The next row answers with text that is
        // not JSON, and the general sentence is used instead.
        QTest::newRow("refused with a message") << 422 << QByteArray(R"({"message":"O cardápio ainda não está no ar."})")
                                                << "O cardápio ainda não está no ar.";
        QTest::newRow("server error without one") << 500 << QByteArray("oops")
                                                  << "Por favor, tente novamente ou entre em contato com o suporte se o problema persistir.";
    }
    void failureShowsTheReason()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, description);
        // The notice keeps its real 6 s while it is read.
        Timing::setScale(1.0);
        // The banner is placed inside a full window because the notice is looked up among the
        // children of the window's root.
        AppWindow window;
        m_server.on("POST", QStringLiteral("/api/catalog/store/pause"), {status, reply});
        setStorefront(R"({"open":true,"no_ar":true})");
        auto *banner = new StorefrontBanner(window.root.get());
        banner->show();
        QSignalSpy finished(banner, &StorefrontBanner::actionFinished);
        auto *button = banner->findChild<CustomButton *>(QStringLiteral("storefrontAction"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        const auto toasts = window.root->findChildren<ToastCard *>();
        // Exactly one notice: a failure must not be reported twice.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->kind(), ToastCard::Kind::error);
        QCOMPARE(toasts.first()->description(), description);
        // Nothing changed: still open, the button ready for another try.
        QCOMPARE(button->text(), QStringLiteral("Fechar agora"));
        QVERIFY(button->isEnabled());
        QVERIFY(!banner->isBusy());
    }
};

RIDODOR_TEST_MAIN(TestOrdersStorefrontBanner)
#include "test_orders_storefront_banner.moc"
