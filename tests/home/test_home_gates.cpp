/*
 * Checks which pages a session may open and where it lands, together with smaller rules around the
 * home screen: the new-order notice, layout widths, initials and the sharing of controllers. The
 * gates read global notifiers such as the current user, the settings and the storefront status, so
 * a test fills these first and then asks AppSettings. The landing test goes further: it builds a
 * real HomePage whose heartbeat goes to a local fake server, then compares the requests received
 * and the page on show. The global state outlives a single test, which is why part of it is put
 * back before each row.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "controllers/controllers_manager.h"
#include "fake_http_server.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/navigation/user_menu_button.h"
#include "views/screens/home/home_page.h"

#include <QTest>

namespace {
// `permissions` is a JSON list, or empty for a record without the member.
std::shared_ptr<User> makeUser(const QString &role, const QByteArray &permissions, const QByteArray &providers = "[]")
{
    // The record is pasted together as text and read by User::fromJson, so a row can leave a
    // member out altogether. Role "cashier" with permissions "[]" gives
    // ..."role":"cashier","permissions":[],"providers":[]}. Nothing is escaped: role must hold no
    // quotes, and the two lists must already be valid JSON.
    QByteArray json = R"({"id":1,"name":"Ana","email":"a@b.c","api_token":"t","role":")" + role.toUtf8() + "\"";
    if (!permissions.isEmpty())
        json += R"(,"permissions":)" + permissions;
    json += R"(,"providers":)" + providers + "}";
    auto user = std::make_shared<User>(User::fromJson(Json::parse(json.toStdString())));
    user->authenticated = true;
    return user;
}

// A global because the callback is registered as a plain function, which cannot carry a counter of
// its own.
int g_resets = 0;
void countReset() { ++g_resets; }

// Counts its living instances, so a test can tell a controller that was destroyed from one that
// was merely forgotten by the manager.
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
} // namespace

// QTest keeps column values in QVariant, so PagesEnum has to be a known metatype before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(PagesEnum)

class TestHomeGates : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }

    void init()
    {
        // QTest calls init() before each data row as well as before each plain test. The current
        // user and the current screen are not put back here; a test that depends on them sets them
        // itself.
        m_server.reset();
        storefrontStatus().setValue(std::nullopt);
        settings().setValue(Setting{});
        homeScreenActive() = false;
    }

    void nobodySignedInPassesNoGate()
    {
        // Without a user even the printers page is closed, though a cashier with an empty
        // permission list still sees it in the rows below.
        currentUser().setValue(nullptr);
        for (const auto &p : Permissao::values())
            QVERIFY(!AppSettings::pode(p));
        for (const auto &page : PagesEnum::values())
            QVERIFY(!AppSettings::podeAcessar(page));
        QVERIFY(AppSettings::paginasVisiveis().isEmpty());
        QVERIFY(!AppSettings::avisaPedidoNovo());
    }

    // Where a session lands: the gate choice at start, then the check of the sales channels.
    void firstPage_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QByteArray>("providers");
        QTest::addColumn<QByteArray>("heartbeat"); // answer of the heartbeat; empty: none expected
        QTest::addColumn<QList<PagesEnum>>("visible");
        QTest::addColumn<PagesEnum>("expected");
        using P = PagesEnum;
        const QList<PagesEnum> all = PagesEnum::values();
        // In the cashier rows that expect no heartbeat, the landing page is the first entry of the
        // visible list: here catalog comes before printers.
        QTest::newRow("cashier without orders, with catalog")
            << "cashier" << QByteArray(R"(["catalog.view"])") << QByteArray("[]") << QByteArray()
            << QList<PagesEnum>{P::catalog, P::printers} << P(P::catalog);
        QTest::newRow("cashier without any permission")
            << "cashier" << QByteArray("[]") << QByteArray("[]") << QByteArray() << QList<PagesEnum>{P::printers}
            << P(P::printers);
        // A missing list is not an empty one: without the member the cashier gets orders, while
        // "[]" in the row above leaves printers alone.
        QTest::newRow("cashier record without permission list")
            << "cashier" << QByteArray() << QByteArray("[]") << QByteArray()
            << QList<PagesEnum>{P::orders, P::printers} << P(P::orders);
        QTest::newRow("cashier with reports sees both report pages")
            << "cashier" << QByteArray(R"(["reports.view"])") << QByteArray("[]") << QByteArray()
            << QList<PagesEnum>{P::reportOrders, P::reportAnalytic, P::printers} << P(P::reportOrders);
        // The "user" role sees all pages even with an empty permission list. With no connection
        // and no storefront it is sent to the providers page instead of orders.
        QTest::newRow("owner without channels")
            << "user" << QByteArray("[]") << QByteArray("[]") << QByteArray(R"({"storefront":null})") << all
            << P(P::providers);
        // An expired connection does not count as a sales channel, and neither does a closed
        // storefront, so the session still lands on providers.
        QTest::newRow("owner with an expired connection, storefront closed")
            << "user" << QByteArray() << QByteArray(R"([{"id":3,"provider":"ifood","status":"expired"}])")
            << QByteArray(R"({"storefront":{"open":false,"no_ar":false}})") << all << P(P::providers);
        QTest::newRow("owner without connections, storefront live")
            << "user" << QByteArray() << QByteArray("[]") << QByteArray(R"({"storefront":{"open":true,"no_ar":true}})")
            << all << P(P::orders);
        // One active connection settles the question locally: the empty heartbeat column makes the
        // test demand that no request is sent.
        QTest::newRow("owner with an active connection")
            << "user" << QByteArray() << QByteArray(R"([{"id":3,"provider":"ifood","status":"active"}])") << QByteArray()
            << all << P(P::orders);
        // "500" is a marker and not an answer body; firstPage() turns it into a reply with that
        // status.
        QTest::newRow("failing heartbeat decides with no storefront")
            << "admin" << QByteArray() << QByteArray("[]") << QByteArray("500") << all << P(P::providers);
        // The channel check is not reserved for owners: this cashier may manage connections and is
        // sent to providers, although orders comes first in the visible list.
        QTest::newRow("cashier with connections and orders, nothing live")
            << "cashier" << QByteArray(R"(["orders.view","providers.manage"])") << QByteArray("[]")
            << QByteArray(R"({})") << QList<PagesEnum>{P::orders, P::providers, P::printers} << P(P::providers);
    }
    void firstPage()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, permissions);
        QFETCH(QByteArray, providers);
        QFETCH(QByteArray, heartbeat);
        QFETCH(QList<PagesEnum>, visible);
        QFETCH(PagesEnum, expected);
        if (heartbeat == "500")
            m_server.onJson("POST", "/api/heartbeat", 500, R"({"message":"fora"})");
        else if (!heartbeat.isEmpty())
            m_server.onJson("POST", "/api/heartbeat", 200, heartbeat);
        currentUser().setValue(makeUser(role, permissions, providers));
        // No row expects teams, so a match at the end proves that the page was really chosen and
        // not left over.
        AppSettings::currentScreen().setValue(PagesEnum::teams);
        QCOMPARE(AppSettings::paginasVisiveis(), visible);

        // The session's timers tick at their real pace: these rows count the first-page check's
        // heartbeat alone, not the one sent every minute.
        Timing::setScale(1.0);
        HomePage home;
        Timing::setScale(0.001);
        QVERIFY(homeScreenActive());
        if (heartbeat.isEmpty()) {
            // That nothing was sent can only be seen by waiting. qWait keeps the event loop
            // running, so a stray heartbeat would reach the server and be counted.
            QTest::qWait(30);
            QVERIFY(m_server.requestsTo(QStringLiteral("/api/heartbeat")).isEmpty());
        } else {
            QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/heartbeat")).size(), 1);
            // The request has reached the server, but its answer still has to come back and move
            // the page before the screen is compared.
            QTest::qWait(30);
        }
        QCOMPARE(AppSettings::currentScreen().value(), expected);
        QCOMPARE(home.currentPageWidget()->objectName(), QStringLiteral("page_") + expected.name());
    }

    void navigateToFollowsTheGate()
    {
        currentUser().setValue(makeUser(QStringLiteral("cashier"), R"(["orders.view"])"));
        AppSettings::currentScreen().setValue(PagesEnum::orders);
        int changes = 0;
        auto c = connect(&AppSettings::currentScreen(), &NotifierBase::changed, this, [&] { ++changes; });
        // With orders.view alone, catalog and teams are refused silently: the screen stays on
        // orders and no change is signalled.
        AppSettings::navigateTo(PagesEnum::catalog);
        AppSettings::navigateTo(PagesEnum::teams);
        AppSettings::navigateTo(PagesEnum::orders); // already there: no notification either
        QCOMPARE(changes, 0);
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum(PagesEnum::orders));
        AppSettings::navigateTo(PagesEnum::printers);
        QCOMPARE(changes, 1);
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum(PagesEnum::printers));
        // The lambda holds `changes` by reference while the notifier outlives this test; left
        // connected, a later change would write to a dead variable.
        disconnect(c);
    }

    void newOrderPopup_data()
    {
        QTest::addColumn<bool>("popupSetting");
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<bool>("expected");
        // The notice needs both the setting and the right to see orders; each of the other two
        // rows takes away one of them.
        QTest::newRow("setting on, sees orders") << true << QByteArray(R"(["orders.view"])") << true;
        QTest::newRow("setting off") << false << QByteArray(R"(["orders.view"])") << false;
        QTest::newRow("cannot see orders") << true << QByteArray(R"(["catalog.view"])") << false;
    }
    void newOrderPopup()
    {
        QFETCH(bool, popupSetting);
        QFETCH(QByteArray, permissions);
        QFETCH(bool, expected);
        currentUser().setValue(makeUser(QStringLiteral("cashier"), permissions));
        Setting s;
        s.orderPopup = popupSetting;
        settings().setValue(s);
        QCOMPARE(AppSettings::avisaPedidoNovo(), expected);
    }

    void layoutSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("sideBar");
        // The rows sit on both sides of each border: 599 is compact and 600 medium, 1199 is medium
        // and 1200 expanded. The side bar does not simply grow with the window: it goes from 200
        // to 76 and then to 260.
        QTest::newRow("599") << 599 << int(AppLayoutSize::compact) << 200;
        QTest::newRow("600") << 600 << int(AppLayoutSize::medium) << 76;
        QTest::newRow("1199") << 1199 << int(AppLayoutSize::medium) << 76;
        QTest::newRow("1200") << 1200 << int(AppLayoutSize::expanded) << 260;
    }
    void layoutSizes()
    {
        QFETCH(int, width);
        QFETCH(int, size);
        QFETCH(int, sideBar);
        QCOMPARE(int(AppSettings::layoutSizeFor(width)), size);
        QCOMPARE(AppSettings::sideBarWidth(AppSettings::layoutSizeFor(width)), sideBar);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("blanks only") << "  \t " << "?";
        QTest::newRow("one piece") << "ana" << "A";
        // Runs of blanks and tabs separate the pieces, and the middle ones are skipped: ana,
        // maria, silva gives "AS".
        QTest::newRow("first and last") << "  ana  maria\tsilva " << "AS";
        QTest::newRow("accented") << "élio ávila" << "ÉÁ";
        QTest::newRow("two") << "Bruno Sá" << "BS";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(UserMenuButton::initials(name), expected);
    }

    void controllersAreSharedUntilReset()
    {
        // Registering the same callback twice must not run it twice, hence the single reset
        // counted below.
        ControllersManager::registerCallback(&countReset);
        ControllersManager::registerCallback(&countReset);
        auto first = ControllersManager::shared<Counted>();
        QCOMPARE(ControllersManager::shared<Counted>(), first);
        // Drops the test's own reference. The count stays at 1 because the manager still holds the
        // object; kept here, the reference would keep it alive through resetAll().
        first.reset();
        QCOMPARE(Counted::alive, 1);
        g_resets = 0;
        ControllersManager::resetAll();
        QCOMPARE(g_resets, 1);
        QCOMPARE(Counted::alive, 0);
        // A new one after the reset, dropped again by the next reset.
        QVERIFY(ControllersManager::shared<Counted>());
        ControllersManager::resetAll();
        QCOMPARE(Counted::alive, 0);
        // Registrations survive a reset: the second resetAll() calls the callback again, taking
        // the count from 1 to 2.
        QCOMPARE(g_resets, 2);
    }
};

RIDODOR_TEST_MAIN(TestHomeGates)
#include "test_home_gates.moc"
