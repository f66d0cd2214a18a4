/*
 * Drives the customer picker and the service behind it against a local fake HTTP server, so query
 * strings, paging and popup states are checked with real requests. Each test gets its own server,
 * whose address goes into the environment before the test builds a service or picker. Unless a
 * test scripts another answer, customersPage replies with two pages of 20 predictable customers.
 * Tests then compare what the picker shows with what the server was asked. Answers arrive through
 * the event loop, so checks that depend on them poll with the QTRY macros.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "run_task.h"
#include "services/customer_service.h"
#include "test_env.h"
#include "views/components/customer_search_dropdown.h"
#include "fake_http_server.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {
// Pages of 20 named after the query and the page; the second page is the last.
FakeHttpServer::Response customersPage(const FakeHttpServer::Request &request)
{
    // toInt() gives 0 when the parameter is absent or not a number, so ids below 100 would betray
    // a request sent without a page.
    const int page = request.query.value(QStringLiteral("page")).toInt();
    const QString search = request.query.value(QStringLiteral("search"));
    Json data = Json::array();
    for (int i = 0; i < 20; ++i) {
        // Ids are page * 100 + row, so they never clash between the two pages: row 1 of page 1 is
        // 101 and row 5 of page 2 is 205. Names follow the same scheme, "Cliente 1-1" without a
        // search and "ana 1-1" with one, which lets a test tell from a row which request filled
        // it.
        Json customer = {{"id", page * 100 + i},
                         {"name", JsonRead::toStd(QStringLiteral("%1 %2-%3").arg(search.isEmpty() ? "Cliente" : search).arg(page).arg(i))},
                         {"phone", "11987654321"}};
        // Just the first row carries a provider, so every page mixes customers with and without
        // one.
        if (i == 0)
            customer["provider"] = {{"id", 7}, {"provider", "ifood"}, {"status", "active"}};
        data.push_back(customer);
    }
    // Page 1 points to a next page and page 2 answers null, which is the end-of-list signal that
    // pagesOfTwentyUntilTheLast relies on.
    Json body = {{"data", data}, {"next_page_url", page < 2 ? Json("http://x/customers?page=2") : Json(nullptr)}};
    return {200, QByteArray::fromStdString(body.dump())};
}

// Page numbers in the order the server lists its requests, so one comparison checks both which
// pages were asked and that none was asked twice.
QList<int> pagesAsked(const FakeHttpServer &server)
{
    QList<int> pages;
    for (const auto &request : server.requestsTo(QStringLiteral("/api/customers")))
        pages << request.query.value(QStringLiteral("page")).toInt();
    return pages;
}
} // namespace

class TestKitCustomerPicker : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Created in init() and destroyed in cleanup(); the tests can use it without a null check
    // because init() verifies that it started.
    std::unique_ptr<FakeHttpServer> m_backend;

private slots:
    // A fresh server per test: scripted answers of one test must not leak into the next.
    void init()
    {
        m_backend = std::make_unique<FakeHttpServer>();
        QVERIFY(m_backend->start());
        m_backend->setFallback(customersPage);
        qputenv("RIDODOR_BACKEND_URL", m_backend->url(QStringLiteral("/api/")).toUtf8());
    }
    void cleanup() { m_backend.reset(); }

    // Each row is a response body with the number of customers that must survive parsing and
    // whether another page is expected. A bare list has nowhere to carry next_page_url, so it
    // counts as complete.
    void searchResultShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("page with a next one") << QByteArray(R"({"data":[{"name":"Ana"}],"next_page_url":"u"})") << 1 << true;
        QTest::newRow("last page") << QByteArray(R"({"data":[{"name":"Ana"}],"next_page_url":null})") << 1 << false;
        QTest::newRow("map without data") << QByteArray(R"({"total":0})") << 0 << false;
        QTest::newRow("bare list") << QByteArray(R"([{"name":"Ana"},{"name":"Bia"}])") << 2 << false;
        QTest::newRow("anything else") << QByteArray(R"("nada")") << 0 << false;
        // One odd record does not empty the search.
        QTest::newRow("one without a name") << QByteArray(R"([{"name":"Ana"},{"phone":"31999"},{"name":"Bia"}])") << 2 << false;
        // The "rappi" record has a name and is still dropped, leaving Bia alone: a count of 1 out
        // of 2 records.
        QTest::newRow("unknown marketplace")
            << QByteArray(R"({"data":[{"name":"Ana","provider":{"id":3,"provider":"rappi","status":"active"}},{"name":"Bia"}]})")
            << 1 << false;
    }
    void searchResultShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        // The "anything else" row parses to a plain JSON string, so fromBody() has to give an
        // empty result for a value that is neither map nor list, not throw.
        const auto result = CustomerSearchResult::fromBody(Json::parse(body.toStdString()));
        QCOMPARE(result.data.size(), count);
        QCOMPARE(result.hasMore, hasMore);
    }

    // Optional filters must be left out of the query, not sent empty. The first call is therefore
    // compared as a whole string, where an extra "search=" would fail, while the second is checked
    // key by key and so does not depend on parameter order.
    void serviceSendsOnlyWhatIsGiven()
    {
        CustomerService service;
        TestTasks::run(service.getCustomers(1));
        TestTasks::run(service.getCustomers(3, ProviderEnum::deliverymuch, QStringLiteral("ana")));
        const auto requests = m_backend->requestsTo(QStringLiteral("/api/customers"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].query.toString(), QStringLiteral("page=1&per_page=20"));
        QCOMPARE(requests[1].query.value(QStringLiteral("page")), QStringLiteral("3"));
        QCOMPARE(requests[1].query.value(QStringLiteral("search")), QStringLiteral("ana"));
        QCOMPARE(requests[1].query.value(QStringLiteral("provider")), QStringLiteral("deliverymuch"));

        // The scripted answer takes precedence over the fallback from here on. The service must
        // turn the 500 into a CustomException carrying the body's own message.
        m_backend->onJson("GET", QStringLiteral("/api/customers"), 500, R"({"message":"fora do ar"})");
        try {
            TestTasks::run(service.getCustomers(1));
            QFAIL("a refused search must throw");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, QStringLiteral("fora do ar"));
        }
    }

    // A long name is cut to its first 20 characters plus "...": "Maria Aparecida dos " is exactly
    // 20, so "Santos" disappears.
    void closedShowsTheChoiceAndClears()
    {
        CustomerSearchDropdown picker;
        QCOMPARE(picker.closedText(), QStringLiteral("Todos os Clientes"));
        Customer customer;
        customer.id = 5;
        customer.name = QStringLiteral("Maria Aparecida dos Santos");
        picker.setSelected(customer);
        QCOMPARE(picker.closedText(), QStringLiteral("Maria Aparecida dos ..."));
        // The spy is attached after setSelected(), so the single signal counted below comes from
        // the clear button. Its argument is an empty optional, which is how listeners learn that
        // no customer is chosen.
        QSignalSpy changed(&picker, &CustomerSearchDropdown::changed);
        picker.findChild<QAbstractButton *>(QStringLiteral("customerClear"))->click();
        QCOMPARE(changed.size(), 1);
        QVERIFY(!changed.first().first().value<std::optional<Customer>>().has_value());
        QCOMPARE(picker.closedText(), QStringLiteral("Todos os Clientes"));
    }

    // The list's window is cut round: its corners are outside it, its middle inside, so no
    // black square corners show where no compositor draws the see-through.
    void thePopupHasRoundCorners()
    {
        CustomerSearchDropdown picker;
        picker.resize(360, 44);
        picker.show();
        picker.open();
        QTRY_VERIFY(picker.isOpen());
        // The mask is in the popup's own coordinates, like rect(), so the corner points can be
        // tested directly. An empty mask would mean an unshaped window and would pass the corner
        // checks, hence the separate check first.
        const QRegion mask = picker.popup()->mask();
        const QRect all = picker.popup()->rect();
        QVERIFY(!mask.isEmpty());
        for (const QPoint corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
            QVERIFY(!mask.contains(corner));
        QVERIFY(mask.contains(all.center()));
    }

    void pagesOfTwentyUntilTheLast()
    {
        CustomerSearchDropdown picker;
        picker.resize(360, 44);
        picker.show();
        picker.open();
        QTRY_COMPARE(picker.list()->count(), 20);
        const auto first = m_backend->requestsTo(QStringLiteral("/api/customers")).first();
        QCOMPARE(first.query.toString(), QStringLiteral("page=1&per_page=20"));

        // Scrolling to the end asks for the next page: (items shown / 20) + 1.
        picker.list()->scrollToBottom();
        QTRY_COMPARE(picker.list()->count(), 40);
        QCOMPARE(pagesAsked(*m_backend), QList<int>({1, 2}));

        // The backend said there is no more: further loads ask nothing.
        picker.loadMore();
        // A request that must not happen cannot be polled for, so the test waits a moment and then
        // checks that the list of pages is unchanged.
        QTest::qWait(50);
        QCOMPARE(pagesAsked(*m_backend), QList<int>({1, 2}));

        // A new query, typed and trimmed, starts again at page 1.
        m_backend->clear();
        QTest::keyClicks(picker.searchField(), QStringLiteral("  ana "));
        // value(0) gives 0 while no request has arrived, so polling can start on an empty list.
        // The first request already has to carry the whole trimmed text, which means the
        // keystrokes before it sent no search of their own.
        QTRY_COMPARE(pagesAsked(*m_backend).value(0), 1);
        const auto search = m_backend->requestsTo(QStringLiteral("/api/customers")).first();
        QCOMPARE(search.query.value(QStringLiteral("search")), QStringLiteral("ana"));

        // The count falls from 40 to 20 because a new query replaces the old rows; appending would
        // give 60.
        QTRY_COMPARE(picker.list()->count(), 20);
        QVERIFY(picker.list()->item(0)->text().startsWith(QStringLiteral("ana 1-")));
        picker.close();
    }

    void choosingACustomerReportsItAndCloses()
    {
        CustomerSearchDropdown picker;
        // The filter is set before opening because the very first request must already carry it.
        picker.setProviderFilter(ProviderEnum::ifood);
        picker.show();
        picker.open();
        QTRY_VERIFY(picker.list()->count() >= 20);
        QCOMPARE(m_backend->requestsTo(QStringLiteral("/api/customers")).first().query.value(
                     QStringLiteral("provider")),
                 QStringLiteral("ifood"));
        QSignalSpy changed(&picker, &CustomerSearchDropdown::changed);
        // visualItemRect() is in viewport coordinates, and item views take mouse input on the
        // viewport, so the click is sent there and not to the list itself. Row 1 of page 1 is id
        // 101, "Cliente 1-1".
        const QRect row = picker.list()->visualItemRect(picker.list()->item(1));
        QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<std::optional<Customer>>()->id, std::optional<qint64>(101));
        QVERIFY(!picker.isOpen());
        QCOMPARE(picker.closedText(), QStringLiteral("Cliente 1-1"));
    }

    // Closing has to invalidate a search already under way. The request still reaches the server,
    // so the test waits for it and then leaves time for the answer, which must not add rows to the
    // closed picker.
    void lateResultsAreDropped()
    {
        CustomerSearchDropdown picker;
        picker.show();
        picker.open();
        picker.close(); // before the answer can arrive
        QTRY_COMPARE(m_backend->requestsTo(QStringLiteral("/api/customers")).size(), 1);
        QTest::qWait(100);
        QCOMPARE(picker.list()->count(), 0);

        // Reopening searches afresh, from page 1.
        m_backend->clear();
        picker.open();
        QTRY_COMPARE(picker.list()->count(), 20);
        QCOMPARE(pagesAsked(*m_backend), QList<int>({1}));
        picker.close();
    }

    // A failure and an empty result have separate widgets, so an operator does not read a server
    // error as "no customers". The error widget is looked up once and polled, since it turns
    // visible when the 500 arrives.
    void failedSearchShowsItsOwnState()
    {
        m_backend->onJson("GET", QStringLiteral("/api/customers"), 500, R"({"message":"fora do ar"})");
        CustomerSearchDropdown picker;
        picker.show();
        picker.open();
        auto *error = picker.popup()->findChild<QWidget *>(QStringLiteral("customerError"));
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!picker.popup()->findChild<QWidget *>(QStringLiteral("customerEmpty"))->isVisible());
        picker.close();
    }

    void emptyResultSaysSo()
    {
        m_backend->onJson("GET", QStringLiteral("/api/customers"), 200, R"({"data":[],"next_page_url":null})");
        CustomerSearchDropdown picker;
        picker.show();
        picker.open();
        auto *empty = picker.popup()->findChild<QWidget *>(QStringLiteral("customerEmpty"));
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(picker.list()->count(), 0);
        picker.close();
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc include below must stay after it, under this
// file's name.
RIDODOR_TEST_MAIN(TestKitCustomerPicker)
#include "test_kit_customer_picker.moc"
