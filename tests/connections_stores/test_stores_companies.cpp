/*
 * Tests the dialog that loads the stores of a Delivery Much connection from a fake server, from
 * the first request to the card layout. Each case registers answers, builds the dialog from a
 * connection, waits for passFinished and compares the cards shown with the requests the server
 * received. The server and the window live for the whole run; init() resets the server and the
 * time scale, so request counts start at zero. The 3 s before a retry are scaled down, and the
 * cases that expect no further request wait for several such periods.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "helpers/app_dialog.h"
#include "stores_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/providers/delivery_much_companies.h"
#include "views/components/providers/delivery_much_company_item.h"
#include "views/components/skeleton_shimmer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace StoresFixtures;
using namespace std::chrono_literals;

namespace {
// Follows the order of items(), so a comparison also checks where a store fetched later was put.
QStringList companyNames(const DeliveryMuchCompanies &dialog)
{
    QStringList names;
    for (auto *item : dialog.items())
        names << item->company().name;
    return names;
}

QStringList storePaths(const FakeHttpServer &server)
{
    QStringList paths;
    for (const auto &r : server.requests())
        paths << r.path;
    return paths;
}
} // namespace

// The "Suas lojas" dialog: stores loaded one after another, placeholders while none shows, and the
// failed ones fetched again 3 s later while at least one store shows.
class TestStoresCompanies : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Declared after the server, so it is destroyed first and the server is still there while the
    // window goes down.
    std::unique_ptr<AppWindow> m_window;

private slots:
    void initTestCase()
    {
        // The server has to run before pointAt() asks it for its addresses.
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        pointAt(m_server);
        m_window = std::make_unique<AppWindow>(QSize(1280, 800));
        signIn();
    }
    void init()
    {
        m_server.reset();
        Timing::setScale(0.001);
    }
    void cleanup()
    {
        AppDialogs::closeTopmost(m_window->root.get());
        QTest::qWait(5);
    }

    void withoutStoresOnlyPlaceholders_data()
    {
        QTest::addColumn<std::optional<Json>>("companies");
        QTest::newRow("no list") << std::optional<Json>();
        QTest::newRow("empty list") << std::optional<Json>(Json::array());
        QTest::newRow("not a list") << std::optional<Json>(Json("dm-1"));
        // Entries without a usable id, a null and an empty object, are skipped: they lead to no
        // request and no card.
        QTest::newRow("only nulls") << std::optional<Json>(Json::array({nullptr, Json::object()}));
    }
    void withoutStoresOnlyPlaceholders()
    {
        QFETCH(std::optional<Json>, companies);
        DeliveryMuchCompanies dialog(dmConnection(companies));
        QSignalSpy pass(&dialog, &DeliveryMuchCompanies::passFinished);
        // wait() sees only signals sent after it starts, so even a pass with nothing to load must
        // finish from the event loop and not inside the constructor.
        QVERIFY(pass.wait(2000));
        // At scale 0.001 the 3 s are 3 ms, so this waits 32 ms, long enough for a retry to show
        // itself.
        QTest::qWait(int(Timing::scaled(3s).count()) * 4 + 20);
        QVERIFY(dialog.isLoading());
        QVERIFY(dialog.items().isEmpty());
        const auto placeholders = dialog.findChildren<DeliveryMuchCompanyItem *>();
        QCOMPARE(placeholders.size(), 3);
        for (auto *p : placeholders) {
            QVERIFY(p->isPlaceholder());
            QCOMPARE(p->company().name, QStringLiteral("Empresa 1"));
            QVERIFY(p->findChild<SkeletonShimmer *>());
        }
        QVERIFY(!dialog.retryPending());
        QVERIFY(m_server.requests().isEmpty());
    }

    void failedStoreIsFetchedAgainThreeSecondsLater()
    {
        Timing::setScale(0.05); // 3 s are 150 ms here
        m_server.onJson("GET", "/dm/companies/loja-a", 200, storeJson("loja-a", "Centro"));
        // Two answers for the same path are used in turn: the first request for loja-b gets the
        // 500, the repeat gets the store.
        m_server.on("GET", "/dm/companies/loja-b", {500, R"({"message":"fora do ar"})"});
        m_server.onJson("GET", "/dm/companies/loja-b", 200, storeJson("loja-b", "Savassi"));
        m_server.onJson("GET", "/dm/companies/loja-c", 200, storeJson("loja-c", "Pampulha"));
        DeliveryMuchCompanies dialog(dmConnection(Json::array({"loja-a", "loja-b", "loja-c"})));
        QSignalSpy pass(&dialog, &DeliveryMuchCompanies::passFinished);
        QVERIFY(pass.wait(3000));
        QElapsedTimer sinceFirstPass;
        sinceFirstPass.start();
        // One after another, in the connection's order.
        QCOMPARE(storePaths(m_server), (QStringList{"/dm/companies/loja-a", "/dm/companies/loja-b", "/dm/companies/loja-c"}));
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(companyNames(dialog), (QStringList{"Centro", "Pampulha"}));
        QVERIFY(dialog.findChildren<DeliveryMuchCompanyItem *>().size() >= 2);
        QCOMPARE(dialog.pendingIds(), QStringList{"loja-b"});
        QVERIFY(dialog.retryPending());

        QVERIFY(pass.wait(3000));
        const qint64 waited = sinceFirstPass.elapsed();
        // The clock starts a little after the pass has ended, so 20 ms of slack are allowed: at
        // least 130 of the 150 ms must have gone by.
        QVERIFY2(waited >= Timing::scaled(3s).count() - 20, qPrintable(QString::number(waited)));
        // Only the one that failed is asked again, and it joins at the end.
        QCOMPARE(m_server.requests().size(), 4);
        QCOMPARE(m_server.requests().last().path, QStringLiteral("/dm/companies/loja-b"));
        // loja-b is second in the connection but comes last here, because stores that arrive later
        // do not push the shown ones aside.
        QTRY_COMPARE(companyNames(dialog), (QStringList{"Centro", "Pampulha", "Savassi"}));
        QVERIFY(dialog.pendingIds().isEmpty());
        QVERIFY(!dialog.retryPending());
        // Two more retry periods: with nothing pending, the count has to stay at three first
        // requests plus one repeat.
        QTest::qWait(int(Timing::scaled(3s).count()) * 2);
        QCOMPARE(m_server.requests().size(), 4);
    }

    void noStoreLoadedKeepsPlaceholdersWithoutRetry()
    {
        m_server.on("GET", "/dm/companies/loja-a", {404, R"({"message":"Loja não encontrada."})"});
        m_server.on("GET", "/dm/companies/loja-b", {500, {}});
        DeliveryMuchCompanies dialog(dmConnection(Json::array({"loja-a", "loja-b"})));
        QSignalSpy pass(&dialog, &DeliveryMuchCompanies::passFinished);
        QVERIFY(pass.wait(2000));
        // A retry needs at least one store on show. Both failed here, so after five periods there
        // are still the three placeholders and the two first requests.
        QTest::qWait(int(Timing::scaled(3s).count()) * 5 + 20);
        QVERIFY(dialog.isLoading());
        QVERIFY(dialog.items().isEmpty());
        QCOMPARE(dialog.findChildren<DeliveryMuchCompanyItem *>().size(), 3);
        QCOMPARE(m_server.requests().size(), 2);
    }

    void storeFetchWire()
    {
        // The route is registered with the plain id, while the target checked below is the raw
        // text sent: the blank becomes %20 and the slash %2F, so the id cannot split into two
        // segments.
        m_server.onJson("GET", "/dm/companies/loja a/1", 200, storeJson("loja a/1", "Centro"));
        DeliveryMuchCompanies dialog(dmConnection(Json::array({"loja a/1"})));
        QSignalSpy pass(&dialog, &DeliveryMuchCompanies::passFinished);
        QVERIFY(pass.wait(2000));
        QCOMPARE(m_server.requests().size(), 1);
        const auto &r = m_server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        // The id is one path segment, whatever it holds.
        QCOMPARE(r.target, QByteArray("/dm/companies/loja%20a%2F1"));
        QCOMPARE(r.header("authorization"), QByteArray("Bearer dm-token"));
        // The signed-in user's own token must not go to this service in any header, whatever its
        // name.
        QVERIFY(!r.headers.values().join(' ').contains("api-token"));
        QTRY_COMPARE(companyNames(dialog), QStringList{"Centro"});
    }

    void closedDialogStopsRetrying()
    {
        Timing::setScale(0.02);
        m_server.onJson("GET", "/dm/companies/loja-a", 200, storeJson("loja-a", "Centro"));
        m_server.on("GET", "/dm/companies/loja-b", {500, {}});
        // Made with new so that it can be deleted in the middle of the case, while its retry is
        // still waiting.
        auto *dialog = new DeliveryMuchCompanies(dmConnection(Json::array({"loja-a", "loja-b"})));
        QSignalSpy pass(dialog, &DeliveryMuchCompanies::passFinished);
        QVERIFY(pass.wait(2000));
        // Without a waiting retry the count at the end would prove nothing, so this is made sure
        // of before the delete.
        QVERIFY(dialog->retryPending());
        delete dialog;
        QTest::qWait(int(Timing::scaled(3s).count()) * 4);
        QCOMPARE(m_server.requests().size(), 2);
    }

    // The second pass starts while a card already shows: what was typed in it stays.
    void shownCardsKeepTheirTyping()
    {
        Timing::setScale(0.02);
        m_server.onJson("GET", "/dm/companies/loja-a", 200, storeJson("loja-a", "Centro"));
        m_server.on("GET", "/dm/companies/loja-b", {500, {}});
        m_server.onJson("GET", "/dm/companies/loja-b", 200, storeJson("loja-b", "Savassi"));
        DeliveryMuchCompanies dialog(dmConnection(Json::array({"loja-a", "loja-b"})));
        // Catches the time between the passes, 60 ms at this scale, in which loja-a shows and
        // loja-b is still to be repeated.
        QTRY_COMPARE(dialog.items().size(), 1);
        auto *first = dialog.items().first();
        first->deliveryField()->setText(QStringLiteral("55"));
        QTRY_COMPARE(dialog.items().size(), 2);
        // Compares the pointers: the card has to be the same widget, not a new one filled with the
        // same store, or focus and typing would be lost.
        QCOMPARE(dialog.items().first(), first);
        QCOMPARE(first->deliveryField()->text(), QStringLiteral("55"));
    }

    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 200 << 1;
        QTest::newRow("one cell") << 499 << 1;
        // The rows fit 250 px per column: 499 gives 1 and 500 gives 2. The ends are held: 200
        // still gives 1 column, and 2000, room for 8, stays at 4.
        QTest::newRow("two cells") << 500 << 2;
        QTest::newRow("wide") << 1100 << 4;
        QTest::newRow("wider still") << 2000 << 4;
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(DeliveryMuchCompanies::columnsFor(width), columns);
    }

    void dialogSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("maxWidth");
        // 60 % of 1600 would be 960, so the fixed limit of 750 applies; at 1000 the 60 % are 600
        // and stay below it.
        QTest::newRow("wide window: 750") << QSize(1600, 900) << 750;
        QTest::newRow("medium window: 60 %") << QSize(1000, 700) << 600;
    }
    void dialogSize()
    {
        QFETCH(QSize, window);
        QFETCH(int, maxWidth);
        // The window is shared by the cases, so the size is set here for each row and before the
        // dialog opens.
        m_window->root->resize(window);
        QList<QByteArray> stores;
        Json ids = Json::array();
        for (int i = 0; i < 9; ++i) {
            const std::string id = "loja-" + std::to_string(i);
            ids.push_back(id);
            m_server.onJson("GET", QString::fromStdString("/dm/companies/" + id), 200,
                            storeJson(id.c_str(), ("Loja " + std::to_string(i)).c_str()));
        }
        DeliveryMuchCompanies::open(dmConnection(ids), m_window->root.get());
        // The dialog is not expected to be there when open() returns, so its arrival is polled.
        QTRY_VERIFY(!AppDialog::openOn(m_window->root.get()).isEmpty());
        AppDialog *dialog = AppDialog::openOn(m_window->root.get()).last();
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Suas lojas"));
        auto *body = dialog->findChild<DeliveryMuchCompanies *>();
        QVERIFY(body);
        QTRY_COMPARE(body->items().size(), 9);
        QTest::qWait(30);
        // With the next check this holds the width between 10 px below the limit and the limit
        // itself, so a card that shrank to its content would fail.
        QVERIFY2(dialog->card()->width() <= maxWidth, qPrintable(QString::number(dialog->card()->width())));
        QVERIFY(dialog->card()->width() >= maxWidth - 10); // full width
        // Nine stores are taller than the window: the card stops at 70 % of it and the list scrolls.
        QVERIFY2(dialog->card()->height() <= int(window.height() * 0.7) + 1, qPrintable(QString::number(dialog->card()->height())));
        // The columns come from the width of the list inside the card, not from the window, which
        // is much wider.
        QCOMPARE(body->columns(), DeliveryMuchCompanies::columnsFor(body->width()));
    }
};

// As the test class is declared in this source file, its moc output has to be included after it.
RIDODOR_TEST_MAIN(TestStoresCompanies)
#include "test_stores_companies.moc"
