/*
 * Drives the home page in one real window against a local fake HTTP server and checks the frame
 * around the pages: side bar, user menu, theme, access rights and sign-out. A typical test puts a
 * user into the process-wide state, builds a HomePage, changes the window, a setting or the state,
 * and waits for the widgets to follow. Window, navigator, server and global values are shared
 * between tests. Settings and drawer are therefore reset before each one, while replaced handlers
 * and storage are taken out again by the test that put them in.
 */
#include "test_registry.h"
#include "controllers/controllers_manager.h"
#include "core/errors.h"
#include "core/method_channel.h"
#include "helpers/app_exit.h"
#include "controllers/order_intake.h"
#include "controllers/report_controller.h"
#include "fake_http_server.h"
#include "helpers/app_colors.h"
#include "helpers/app_settings.h"
#include "helpers/navigator.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/setting_repository.h"
#include "repositories/storage_backend.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/custom_scaffold.h"
#include "views/components/navigation/side_bar.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/navigation/theme_mode_switch.h"
#include "views/components/navigation/top_bar.h"
#include "views/components/navigation/user_menu.h"
#include "views/components/navigation/user_menu_button.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"
#include "views/screens/reports/report_analytic_screen.h"
#include "views/screens/team/team_page.h"
#include "home_preview.h"
#include "views/screens/splash/splash_page.h"
#include "views/sign_out.h"

#include <QAbstractButton>
#include <QDir>
#include <QVariantMap>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <QTest>

namespace {
// Uses the program's own JSON parsing, then sets the authenticated flag by hand, since the JSON
// texts in these tests do not carry it. Each call gives a new object, so changing one test's user
// leaves the others alone.
std::shared_ptr<User> makeUser(const QByteArray &json)
{
    auto user = std::make_shared<User>(User::fromJson(Json::parse(json.toStdString())));
    user->authenticated = true;
    return user;
}

// The single connection is expired on purpose: the tests that expect an error mark beside
// "providers" rely on it. The name also feeds the checks on the user button, which expect "MC" and
// "Marina".
const QByteArray kOwner =
    R"({"id":1,"name":"Marina Costa","email":"m@c.com","role":"user","api_token":"t",
        "providers":[{"id":3,"provider":"ifood","status":"expired"}]})";

// The colours a page's widgets were given when built: their own text colours and the colours
// named in their own style sheets.
struct PageColours {
    QSet<QRgb> texts;
    // All style sheets run together in lower case, to be searched for a colour's text.
    QString sheets;
};
PageColours pageColours(QWidget *body)
{
    PageColours out;
    for (QWidget *w : body->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the body did, so hidden widgets are left out
        // whatever the state of the window.
        if (!w->isVisibleTo(body))
            continue;
        // Only widgets given a palette of their own count. An inherited palette says nothing about
        // what was set when the widget was built.
        if (w->testAttribute(Qt::WA_SetPalette))
            out.texts.insert(w->palette().color(QPalette::WindowText).rgb());
        out.sheets += w->styleSheet().toLower();
    }
    return out;
}

// Cuts the 13-character prefix off each object name, so "sideBarEntry_orders" becomes "orders".
// The search is recursive and keeps the order of the child lists, which matters because the result
// is compared with an ordered list.
QStringList entryNames(QWidget *root)
{
    QStringList names;
    for (auto *entry : root->findChildren<SideBarEntry *>())
        names << entry->objectName().mid(QStringLiteral("sideBarEntry_").size());
    return names;
}

// Gives null when the bar has no such entry, which is how tests prove that one is absent. Looking
// it up again by key after a change also copes with a bar that has replaced its widgets.
SideBarEntry *entry(QWidget *root, const QString &key)
{
    return root->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_") + key);
}

// A plain function and a global counter, because its address is handed to registerCallback. The
// counter goes back to zero before each sign-out that is measured.
int g_frameResets = 0;
void countFrameReset() { ++g_frameResets; }

// Storage whose removals fail: the stored user cannot be forgotten.
class StuckStorage : public StorageBackend
{
public:
    // Reading answers "nothing stored" and writing succeeds without keeping anything, so removal
    // is the one operation that fails.
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override
    {
        throw std::runtime_error("armazenamento indisponível");
        // Never reached, but it makes the function a coroutine. Without it the exception would
        // leave at the call itself rather than through the returned task.
        co_return;
    }
};
} // namespace

class TestHomeFrame : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    QMainWindow m_window;
    // Belongs to the window once it is set as the central widget, so the test class does not
    // delete it.
    Navigator *m_navigator = nullptr;

    // Puts the user in place before building the page, so the first build already sees the rights
    // and connections. The page is returned after a short wait, with the events of that build
    // handled.
    HomePage *openHome(const QByteArray &userJson, int width = 1400)
    {
        m_window.resize(width, 800);
        currentUser().setValue(makeUser(userJson));
        auto *home = new HomePage();
        m_navigator->replaceAll(home);
        // Carries out pending deleteLater calls now, so that a replaced page waiting for deletion
        // is gone before a test searches the window by object name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        return home;
    }

    // A window system may apply the new size later, so this waits until the width has arrived
    // before the caller looks at the layout.
    void resizeWindow(int width)
    {
        m_window.resize(width, 800);
        QTRY_COMPARE(m_window.width(), width);
    }

    // Starts from a reset server and scripts the two replies used throughout. Routes that only one
    // test needs must be added after this call, as the theme test does, because the reset comes
    // first.
    void scriptServer(const QByteArray &heartbeat)
    {
        m_server.reset();
        m_server.onJson("POST", "/api/heartbeat", 200, heartbeat);
        m_server.onJson("GET", "/api/settings", 200, R"({"update_available":false})");
    }

private slots:
    void initTestCase()
    {
        // The server has to run before its address can be read, and the address has to be in the
        // environment before any page is built.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        scriptServer("{}");
        m_navigator = new Navigator();
        m_window.setCentralWidget(m_navigator);
        m_window.resize(1400, 800);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // Runs before each test and each data row. Without it the support address set by one row would
    // still show a "support" entry in the next, and a drawer closed by one test would stay closed.
    void init()
    {
        settings().setValue(Setting{});
        AppSettings::drawerVisible().setValue(true);
    }

    // Walks through the three layouts: at 1400 the bar is 260 wide with headings, at 1000 it is 76
    // with icons only, and at 500 it takes no room until the menu opens it at 200. The steps build
    // on each other, since each resize starts from the drawer state the previous step left.
    void sideBarFollowsTheWindow()
    {
        auto *home = openHome(kOwner, 1400);
        auto *scaffold = home->scaffold();
        QVERIFY(AppSettings::drawerVisible().value());
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 260);
        QVERIFY(!scaffold->sideBar()->iconsOnly());
        QVERIFY(home->findChild<QWidget *>(QStringLiteral("sideBarHeading")));

        resizeWindow(1000);
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 76);
        QVERIFY(AppSettings::drawerVisible().value());
        QVERIFY(scaffold->sideBar()->iconsOnly());
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("sideBarHeading")));
        // With icons only there is no room for the label, so the tooltip has to carry it.
        QCOMPARE(entry(home, QStringLiteral("orders"))->toolTip(), QStringLiteral("Pedidos"));
        // This owner's expired connection earns an error mark in the full bar; the icon bar leaves
        // it out.
        QCOMPARE(entry(home, QStringLiteral("providers"))->trailing(), SideBarEntry::Trailing::none);

        resizeWindow(500);
        // Shrinking to the compact width switches the shared drawer setting off, rather than only
        // hiding the bar.
        QVERIFY(!AppSettings::drawerVisible().value());
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 0);

        // The menu opens the bar at the compact width.
        auto *toggle = home->findChild<QAbstractButton *>(QStringLiteral("menuToggle"));
        QVERIFY(toggle && toggle->isVisible());
        toggle->click();
        QVERIFY(AppSettings::drawerVisible().value());
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 200);
        toggle->click();
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 0);

        // The last click closed the drawer, yet leaving the compact width opens it again. That is
        // the opposite of the step from medium to expanded further down.
        resizeWindow(1000);
        QVERIFY(AppSettings::drawerVisible().value());
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 76);

        // Medium to expanded keeps a hidden bar hidden.
        toggle->click();
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 0);
        resizeWindow(1400);
        // A fixed wait, because a polling check would pass at once and miss a bar that opens a
        // moment later.
        QTest::qWait(30);
        QVERIFY(!AppSettings::drawerVisible().value());
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 0);
        toggle->click();
        QTRY_COMPARE(scaffold->sideBarSlotWidth(), 260);
    }

    void narrowStartKeepsTheDrawer()
    {
        // The first build takes the size in without touching the drawer.
        AppSettings::drawerVisible().setValue(false);
        // Opens at 1400, where a bar would fit, so a drawer that is still off shows that the first
        // size was not treated as growth from a compact window.
        auto *home = openHome(kOwner, 1400);
        QTest::qWait(20);
        QVERIFY(!AppSettings::drawerVisible().value());
        QCOMPARE(home->scaffold()->sideBarSlotWidth(), 0);
    }

    // Each row gives a user, whether a support address is set, and the entries expected from top
    // to bottom. The order counts as well as the content.
    void entriesFollowTheGates_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("support");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("owner, no support address")
            << kOwner << false
            << QStringList{"orders", "providers", "teams", "catalog", "storeSettings", "reports", "printers"};
        QTest::newRow("owner with support address")
            << kOwner << true
            << QStringList{"orders", "providers", "teams", "catalog", "storeSettings", "reports", "printers", "support"};
        // No permissions key at all: the cashier falls back to the default rights, which show the
        // orders but none of the owner's management pages.
        QTest::newRow("cashier with the default rights")
            << QByteArray(R"({"id":2,"name":"Caio","email":"c@c.com","role":"cashier","api_token":"t"})") << true
            << QStringList{"orders", "printers", "support"};
        // A list that is present replaces the defaults instead of adding to them: "orders"
        // disappears because "orders.view" is not named. "printers" stays without any right being
        // listed for it.
        QTest::newRow("cashier with catalog and reports")
            << QByteArray(R"({"id":2,"name":"Caio","email":"c@c.com","role":"cashier","api_token":"t",
                              "permissions":["catalog.view","reports.view"]})")
            << false << QStringList{"catalog", "reports", "printers"};
    }
    void entriesFollowTheGates()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, support);
        QFETCH(QStringList, entries);
        // The address must be in the settings before the page is built. Rows without one rely on
        // the empty settings from init.
        if (support) {
            Setting s;
            s.supportUrl = QUrl(QStringLiteral("https://ajuda.example.com"));
            settings().setValue(s);
        }
        auto *home = openHome(user);
        QCOMPARE(entryNames(home), entries);
        // The cashier rows have no such entry, so the mark is checked only where the entry exists,
        // and there the connection is the owner's expired one.
        if (auto *providers = entry(home, QStringLiteral("providers")))
            QCOMPARE(providers->trailing(), SideBarEntry::Trailing::error);
    }

    // The warning beside "Conexões" comes and goes with the connections.
    void connectionsWarningFollowsTheConnections()
    {
        auto *home = openHome(kOwner);
        QCOMPARE(entry(home, QStringLiteral("providers"))->trailing(), SideBarEntry::Trailing::error);

        // Copying a User still shares its Provider objects. The provider is therefore copied too
        // before its status changes; otherwise the user already in force would be altered in
        // place, with no new value set to announce it.
        auto healthy = std::make_shared<User>(*currentUser().value());
        healthy->providers = {std::make_shared<Provider>(*healthy->providers.first())};
        healthy->providers.first()->status = ProviderStatusEnum::active;
        currentUser().setValue(healthy);
        QTRY_COMPARE(entry(home, QStringLiteral("providers"))->trailing(), SideBarEntry::Trailing::none);
        QVERIFY(entry(home, QStringLiteral("providers"))->toolTip().isEmpty());

        auto lapsed = std::make_shared<User>(*healthy);
        auto pending = std::make_shared<Provider>(*healthy->providers.first());
        pending->id = 4;
        pending->status = ProviderStatusEnum::pending;
        auto expired = std::make_shared<Provider>(*healthy->providers.first());
        expired->id = 5;
        expired->provider = ProviderEnum::deliverymuch;
        expired->status = ProviderStatusEnum::expired;
        // One active, one pending and one expired connection. The expired one stands last, so
        // looking at the first alone would miss it.
        lapsed->providers = {healthy->providers.first(), pending, expired};
        currentUser().setValue(lapsed);
        QTRY_COMPARE(entry(home, QStringLiteral("providers"))->trailing(), SideBarEntry::Trailing::error);
        QCOMPARE(entry(home, QStringLiteral("providers"))->toolTip(), QStringLiteral("Há conexões expiradas"));
    }

    void highlightAndReportsGroup()
    {
        auto *home = openHome(kOwner);
        AppSettings::navigateTo(PagesEnum::orders);
        // The pointer is looked up after the navigation, so it is the entry as it stands with the
        // orders page current.
        auto *orders = entry(home, QStringLiteral("orders"));
        QVERIFY(orders->isHighlighted());
        QCOMPARE(orders->cursor().shape(), Qt::ArrowCursor);
        // The current page's entry does not react.
        QTest::mouseClick(orders, Qt::LeftButton);
        QVERIFY(orders->isHighlighted());

        auto *reports = entry(home, QStringLiteral("reports"));
        QCOMPARE(reports->trailing(), SideBarEntry::Trailing::expand);
        // The child entry does not exist while the group is folded, rather than being merely
        // hidden, so null is the right test.
        QVERIFY(!entry(home, QStringLiteral("reportAnalytic")));
        QTest::mouseClick(reports, Qt::LeftButton);
        QTRY_VERIFY(entry(home, QStringLiteral("reportAnalytic")));
        QCOMPARE(entry(home, QStringLiteral("reports"))->trailing(), SideBarEntry::Trailing::collapse);
        QTest::mouseClick(entry(home, QStringLiteral("reportAnalytic")), Qt::LeftButton);
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum(PagesEnum::reportAnalytic));
        // The group takes the highlight on behalf of its child, and the former page loses it.
        QVERIFY(entry(home, QStringLiteral("reports"))->isHighlighted());
        QVERIFY(!entry(home, QStringLiteral("orders"))->isHighlighted());
        QVERIFY(qobject_cast<ReportAnalyticScreen *>(home->currentPageWidget()));

        // The group stays clickable while highlighted: it folds away again.
        QTest::mouseClick(entry(home, QStringLiteral("reports")), Qt::LeftButton);
        QTRY_VERIFY(!entry(home, QStringLiteral("reportAnalytic")));
        QVERIFY(entry(home, QStringLiteral("reports"))->isHighlighted());
    }

    // Losing a right removes the entry but does not throw the user off the page already open. The
    // right is enforced on the next navigation: after leaving for the orders, going back to the
    // team page is refused and the current screen stays on orders.
    void heartbeatRemovingTeamRightRemovesTheEntry()
    {
        auto *home = openHome(R"({"id":2,"name":"Caio","email":"c@c.com","role":"cashier","api_token":"t",
                                  "permissions":["orders.view","team.manage"]})");
        AppSettings::navigateTo(PagesEnum::teams);
        QVERIFY(qobject_cast<TeamPage *>(home->currentPageWidget()));
        QVERIFY(entry(home, QStringLiteral("teams")));

        // The reply has to be scripted before the heartbeat runs. Its list lacks "team.manage",
        // which the user had until now.
        scriptServer(R"({"permissions":["orders.view"]})");
        TestTasks::run(User::heartbeat());
        // Back to the neutral reply, so that a later heartbeat does not hand this cashier's rights
        // to another user.
        scriptServer("{}");
        QTRY_VERIFY(!entry(home, QStringLiteral("teams")));
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum(PagesEnum::teams));
        QVERIFY(qobject_cast<TeamPage *>(home->currentPageWidget()));
        AppSettings::navigateTo(PagesEnum::orders);
        AppSettings::navigateTo(PagesEnum::teams);
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum(PagesEnum::orders));
    }

    void userPillAndMenu()
    {
        auto *home = openHome(kOwner);
        auto *pill = home->findChild<UserMenuButton *>();
        QCOMPARE(pill->initialsText(), QStringLiteral("MC"));
        QCOMPARE(pill->toolTip(), QStringLiteral("Marina"));
        QVERIFY(pill->showsName());

        // A compact window with the bar open leaves the top bar under 300: avatar only.
        resizeWindow(450);
        // With the bar closed the top bar has the whole 450, so the name still fits. Opening the
        // bar at its compact width of 200 leaves about 250, under the limit of 300.
        QTRY_VERIFY(pill->showsName());
        home->findChild<QAbstractButton *>(QStringLiteral("menuToggle"))->click();
        QTRY_VERIFY(home->scaffold()->topBar()->width() < 300);
        QTRY_VERIFY(!pill->showsName());
        resizeWindow(1400);
        QTRY_VERIFY(pill->showsName());

        // Fixes the starting mode, so the switch in the menu has a known button checked when it
        // opens.
        themeMode().setValue(ThemeMode::light);
        QTest::mouseClick(pill, Qt::LeftButton);
        auto *menu = home->scaffold()->topBar()->userMenu();
        QVERIFY(menu && menu->isVisible());
        // Card and button have different parents, so both are mapped to window coordinates before
        // they are compared. The card has to begin 50 below the top of the button.
        const QRect card(menu->card()->mapTo(&m_window, QPoint(0, 0)), menu->card()->size());
        const QPoint pillTop = pill->mapTo(&m_window, QPoint(0, 0));
        QCOMPARE(card.top(), pillTop.y() + 50);
        QVERIFY(card.width() >= 150 && card.width() <= 300);
        QVERIFY(menu->themeSwitch()->button(ThemeMode::light)->isChecked());

        QTest::mouseClick(menu->themeSwitch()->button(ThemeMode::dark), Qt::LeftButton);
        QTRY_COMPARE(themeMode().value(), ThemeMode::dark);
        QVERIFY(menu->themeSwitch()->button(ThemeMode::dark)->isChecked());
        QCOMPARE(menu->themeSwitch()->button(ThemeMode::system)->toolTip(), QStringLiteral("Automático"));

        // A click beside the card closes the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(5, menu->height() - 5));
        QTRY_VERIFY(!home->scaffold()->topBar()->userMenu());

        // A menu left open does not outlive its page.
        home->scaffold()->topBar()->openUserMenu();
        // Replacing the page while the menu is open must take the menu along; the search covers
        // the whole window, so a menu parented elsewhere would be found too.
        m_navigator->replaceAll(new QWidget());
        QTRY_VERIFY(!m_window.findChild<UserMenu *>());
        themeMode().setValue(ThemeMode::light);
    }

    // Switching the theme with a page open: the page shown takes the new colours at once, with
    // none of the old theme's text or surface colours left behind.
    void themeSwitchRestylesTheOpenPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("board") << int(PagesEnum::orders);
        QTest::newRow("orders report") << int(PagesEnum::reportOrders);
        QTest::newRow("team") << int(PagesEnum::teams);
        QTest::newRow("connections") << int(PagesEnum::providers);
    }
    void themeSwitchRestylesTheOpenPage()
    {
        QFETCH(int, page);
        scriptServer("{}");
        // The team page asks for these two lists. Empty answers are enough, since only the colours
        // matter here.
        m_server.onJson("GET", "/api/team", 200, R"({"data":[]})");
        m_server.onJson("GET", "/api/roles", 200, R"({"data":[]})");
        themeMode().setValue(ThemeMode::light);
        // Sets the colours directly as well as the mode, so the light starting point does not
        // depend on the mode having changed.
        AppColors::setDark(false);
        auto *home = openHome(kOwner);
        AppSettings::navigateTo(static_cast<PagesEnum::Value>(page));
        QTest::qWait(50);
        // The light colours are kept as text now, because after the switch the same AppColors
        // calls return the dark ones.
        const QString lightText = AppColors::css(AppColors::input());
        const QStringList lightSurfaces{AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                                        AppColors::css(AppColors::surfaceVariant())};
        const PageColours light = pageColours(home->scaffold()->body());
        // Guards the checks below: if the page had no light text to begin with, finding none after
        // the switch would prove nothing.
        QVERIFY(light.texts.contains(AppColors::input().rgb()));

        themeMode().setValue(ThemeMode::dark);
        QTest::qWait(50);
        // Widgets replaced by the restyle may still wait for deletion as children of the page.
        // They are removed first, or their old colours would be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(AppColors::isDark());
        const PageColours dark = pageColours(home->scaffold()->body());
        QVERIFY(dark.texts.contains(AppColors::input().rgb()));
        QVERIFY2(!dark.texts.contains(QColor(lightText).rgb()), qPrintable(lightText));
        for (const QString &surface : lightSurfaces)
            QVERIFY2(!dark.sheets.contains(surface.toLower()), qPrintable(surface));
        themeMode().setValue(ThemeMode::light);
        QTRY_VERIFY(!AppColors::isDark());
    }

    void signOutFromTheMenu()
    {
        auto user = makeUser(kOwner);
        // Goes through the repository instead of only setting the value in memory, so there is a
        // stored user that sign-out has to delete. The read further down checks that it did.
        TestTasks::run(UserRepository::setUserData(user));
        Setting s;
        s.supportUrl = QUrl(QStringLiteral("https://ajuda.example.com"));
        TestTasks::run(SettingRepository::setSettingData(s));
        ControllersManager::registerCallback(&countFrameReset);
        g_frameResets = 0;

        auto *home = new HomePage();
        m_navigator->replaceAll(home);
        QTRY_VERIFY(home->isVisible());
        QTest::mouseClick(home->findChild<UserMenuButton *>(), Qt::LeftButton);
        // Searched from the window rather than the page, so it does not matter which of them the
        // open menu belongs to.
        auto *signOutRow = m_window.findChild<QAbstractButton *>(QStringLiteral("userMenuSignOut"));
        QVERIFY(signOutRow);
        QTest::mouseClick(signOutRow, Qt::LeftButton);

        // The splash may be gone again between two polls, so either page proves that the home page
        // was left.
        QTRY_VERIFY(qobject_cast<SplashPage *>(m_navigator->currentPage()) || qobject_cast<LoginPage *>(m_navigator->currentPage()));
        QVERIFY(!currentUser().value());
        // Exactly one: a second reset during the same sign-out would fail as well as a missing
        // one.
        QCOMPARE(g_frameResets, 1);
        QVERIFY(!TestTasks::run(LocalStorage::instance().read(QStringLiteral("user"))));
        QVERIFY(!settings().value().supportUrl);
        // The splash finds nobody and moves on to sign-in.
        QTRY_VERIFY(qobject_cast<LoginPage *>(m_navigator->currentPage()));
    }

    // Opening at login shows what the host has and changes it there; "Sair do Ridodor" ends the
    // program the window layer's way (the one way out on a desktop without a tray).
    void loginAndQuitFromTheMenu()
    {
        // Stands for the host's own setting and starts as on, so the row has to show a value it
        // was told, not a default of off.
        bool registered = true;
        QList<bool> asked;
        // The test plays the host side of the channel. The handler captures local variables by
        // reference, which is why it is removed at the end of the test.
        auto *host = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::Host);
        host->setMethodCallHandler([&](const QString &method, const QVariant &argument) -> QVariant {
            if (method == QLatin1String("launchAtStartupIsEnabled"))
                return registered;
            if (method == QLatin1String("launchAtStartupSetEnabled")) {
                asked << argument.toMap().value(QStringLiteral("setEnabledValue")).toBool();
                registered = asked.last();
                return {};
            }
            // Any other call is refused, as by a host that does not know the method.
            throw NotImplementedError(method);
        });
        int quits = 0;
        // Counts the requests to quit instead of ending the test program.
        AppExit::setHandler([&quits] { ++quits; });

        auto *home = openHome(kOwner);
        QTest::mouseClick(home->findChild<UserMenuButton *>(), Qt::LeftButton);
        auto *launch = m_window.findChild<QAbstractButton *>(QStringLiteral("userMenuLaunchAtStartup"));
        QVERIFY(launch);
        QCOMPARE(launch->text(), QStringLiteral("Abrir ao ligar o computador"));
        // The host's answer arrives later, so the row is polled until it can be used; only then
        // does its check mark mean anything.
        QTRY_VERIFY(launch->isEnabled());
        QVERIFY(launch->isChecked());
        QTest::mouseClick(launch, Qt::LeftButton);
        // The first click starts from checked and so asks for off. The second asks for on, which
        // makes the full record false, true.
        QTRY_COMPARE(asked, QList<bool>{false});
        QTRY_VERIFY(!launch->isChecked());
        QTest::mouseClick(launch, Qt::LeftButton);
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as a separator between macro arguments.
        QTRY_COMPARE(asked, (QList<bool>{false, true}));
        QTRY_VERIFY(launch->isChecked());

        auto *quit = m_window.findChild<QAbstractButton *>(QStringLiteral("userMenuQuit"));
        QVERIFY(quit);
        QCOMPARE(quit->text(), QStringLiteral("Sair do Ridodor"));
        QTest::mouseClick(quit, Qt::LeftButton);
        QCOMPARE(quits, 1);
        QTRY_VERIFY(!m_window.findChild<UserMenu *>());
        AppExit::setHandler({});
        host->setMethodCallHandler({});
    }

    // One account's state never reaches the next: every process-wide value is dirtied as a day of
    // work would, then signing out must bring each back to what the program starts with. The
    // list is checked against the accessors the global state declares, so a new one without a
    // row here fails this test until its reset is written and checked.
    void signOutLeavesNothingOfTheAccount()
    {
        // One row per process-wide value: the accessor's exact name, a way to dirty it, and a test
        // that it is back at its start value.
        struct Global {
            QString name;
            std::function<void()> dirty;
            std::function<bool()> fresh;
        };
        // Both are saved before anything is dirtied, because sign-out must keep them and the rows
        // compare against these copies.
        const PackageInfo package = device().value().packageInfo;
        const ThemeMode theme = themeMode().value();
        const QList<Global> globals{
            {QStringLiteral("currentUser"), [] { TestTasks::run(UserRepository::setUserData(makeUser(kOwner))); },
             [] { return !currentUser().value(); }},
            {QStringLiteral("settings"), [] {
                 Setting s;
                 s.supportUrl = QUrl(QStringLiteral("https://ajuda.example.com"));
                 settings().setValue(s);
             }, [] { return !settings().value().supportUrl; }},
            {QStringLiteral("device"), [] {
                 // Starts from the current device and changes only the account's fields. The
                 // package information stays, and the row checks that sign-out keeps its version
                 // while clearing the other two.
                 Device d = device().value();
                 d.token = QStringLiteral("link-da-joana");
                 d.openAddProvider = true;
                 device().setValue(d);
             }, [package] {
                 return !device().value().token && !device().value().openAddProvider
                     && device().value().packageInfo.version == package.version;
             }},
            {QStringLiteral("storefrontStatus"),
             [] { storefrontStatus().setValue(StorefrontStatus::fromJson(Json{{"no_ar", false}, {"faltam", 3}})); },
             [] { return !storefrontStatus().value().has_value(); }},
            // The theme is the computer's choice, not the account's: it stays.
            {QStringLiteral("themeMode"), [theme] { themeMode().setValue(theme); }, [theme] { return themeMode().value() == theme; }},
            {QStringLiteral("ordersQueue"), [] { ordersQueue().setValue({Order{}}); }, [] { return ordersQueue().value().isEmpty(); }},
            {QStringLiteral("eventsQueue"), [] { eventsQueue().setValue({Event{}}); }, [] { return eventsQueue().value().isEmpty(); }},
            {QStringLiteral("ordersToShow"), [] { ordersToShow() = {42}; }, [] { return ordersToShow().isEmpty(); }},
            {QStringLiteral("orderPopupOpen"), [] { orderPopupOpen() = true; }, [] { return !orderPopupOpen(); }},
            {QStringLiteral("homeScreenActive"), [] { homeScreenActive() = true; }, [] { return !homeScreenActive(); }},
            {QStringLiteral("pollingTimer"), [] { pollingTimer() = new PeriodicTimer(std::chrono::hours(1), [] {}); },
             [] { return !pollingTimer(); }},
            {QStringLiteral("providersRefreshTimer"), [] { providersRefreshTimer() = new PeriodicTimer(std::chrono::hours(1), [] {}); },
             [] { return !providersRefreshTimer(); }},
            {QStringLiteral("heartbeatTimer"), [] { heartbeatTimer() = new PeriodicTimer(std::chrono::hours(1), [] {}); },
             [] { return !heartbeatTimer(); }},
        };

        // Reads the header as text at run time, from a path fixed when the test was built.
        QFile header(QStringLiteral(RIDODOR_GLOBAL_STATE_HEADER));
        QVERIFY(header.open(QIODevice::ReadOnly));
        QStringList declared;
        // Matches a line that begins in the first column and ends in a reference-returning
        // function without arguments: "Foo &bar();" yields "bar". Indented lines are passed over.
        static const QRegularExpression accessor(QStringLiteral("^\\S.*&(\\w+)\\(\\);"));
        for (const QString &line : QString::fromUtf8(header.readAll()).split(QLatin1Char('\n')))
            if (const auto m = accessor.match(line); m.hasMatch())
                declared << m.captured(1);
        QStringList covered;
        for (const Global &g : globals)
            covered << g.name;
        // Compares the lists element by element, so the rows have to follow the order of the
        // declarations in the header as well as cover them.
        QCOMPARE(covered, declared);

        // The page exists before the values are dirtied, so sign-out has to clean up with a live
        // frame in place, as in real use.
        auto *home = new HomePage();
        m_navigator->replaceAll(home);
        QTRY_VERIFY(home->isVisible());
        for (const Global &g : globals)
            g.dirty();
        // Kept from before the sign-out, to show afterwards that instance() hands out a different
        // controller.
        const auto reports = ReportController::instance();
        // Shows that the dirtying took hold, at least for the user; otherwise a sign-out that did
        // nothing could pass that row.
        QVERIFY(currentUser().value());

        TestTasks::run(signOut());
        for (const Global &g : globals)
            QVERIFY2(g.fresh(), qPrintable(g.name));
        // The page controllers of the account went too, and its intake stopped.
        QVERIFY(ReportController::instance() != reports);
        QVERIFY(!OrderIntake::instance().armedDelay());
        QTRY_VERIFY(qobject_cast<LoginPage *>(m_navigator->currentPage()));
    }

    // Forgetting the stored user is the step that decides a sign-out. If it fails, the user in
    // memory, the frame and the open page must all stay, so that the program does not look signed
    // out while the account is still on disk.
    void signOutThatCannotForgetTheUserKeepsTheSession()
    {
        auto *home = openHome(kOwner);
        // Swapped in only after the page is open, so the failure strikes the sign-out and not the
        // setup.
        LocalStorage::setBackendForTesting(std::make_unique<StuckStorage>());
        g_frameResets = 0;
        TestTasks::run(signOut());
        // Taken out before the checks, because a failed check leaves the function at once and
        // later tests would inherit the failing storage.
        LocalStorage::setBackendForTesting(nullptr);
        QVERIFY(currentUser().value());
        QCOMPARE(g_frameResets, 0);
        QCOMPARE(m_navigator->currentPage(), home);
    }

    // The frame at the three widths, light and dark: nothing blank. With RIDODOR_RENDER_DIR set the
    // pictures are written there.
    void framesRender()
    {
        const QString dir = qEnvironmentVariable("RIDODOR_RENDER_DIR");
        const User owner = HomePreview::demoOwner();
        // Three widths in two themes give six pictures. The menu is open only at 1400, and the
        // reports group is unfolded at 1000 and 1400.
        for (int width : {700, 1000, 1400}) {
            for (bool dark : {false, true}) {
                HomePreview::Options options;
                options.size = QSize(width, 820);
                options.dark = dark;
                options.userMenuOpen = width == 1400;
                options.reportsExpanded = width != 700;
                const QImage image = HomePreview::render(owner, options);
                // The image is measured in device pixels. At a ratio of 2, a 700 by 820 frame is
                // 1400 by 1640 pixels and has to be divided back before comparing.
                QCOMPARE(image.size() / image.devicePixelRatio(), options.size);
                // Compares a point near the top left with one near the right edge, at 815 of 820
                // down. A picture of one flat colour has the same value at both.
                QVERIFY(image.pixelColor(5, 5) != image.pixelColor(width - 5, 815));
                // An unset variable reads as empty, and then nothing is written.
                if (!dir.isEmpty()) {
                    QDir().mkpath(dir);
                    image.save(QStringLiteral("%1/home-%2-%3.png").arg(dir).arg(width).arg(dark ? "dark" : "light"));
                }
            }
        }
        // Rendering must not leave the demo owner signed in. Null is tested first because there
        // may be no user at all when this test runs.
        QVERIFY(currentUser().value() == nullptr || currentUser().value()->name != owner.name);
    }
};

// Unlike the gallery test, this one shows real widgets and clicks on them, so it needs a full
// widget application.
RIDODOR_TEST_MAIN(TestHomeFrame)
#include "test_home_frame.moc"
