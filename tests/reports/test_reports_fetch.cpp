/*
 * Drives a ReportController against a fake HTTP server and checks the queries it sends, how it
 * walks the pages, when it stops and what state a failure leaves. Answers are set up first,
 * through answerPages or a fixed route; the fetch is then run, and the test looks at both the
 * recorded requests and the controller. A page that carries a next address leads to another
 * request until a stop rule applies, and a page without one ends the fetch. Server, window and
 * controller are renewed around each test, so order lists and answers don't carry over.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/report_controller.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "helpers/toast_card.h"
#include "reports_fixtures.h"
#include "run_task.h"
#include "services/report_service.h"
#include "test_env.h"

#include <QTest>

using namespace ReportsFixtures;

namespace {
// The dates are fixed because the tests compare whole query strings that contain them.
ReportFilters reportFetchFilters()
{
    ReportFilters f;
    f.startDate = QDate(2025, 3, 1);
    f.endDate = QDate(2025, 3, 31);
    return f;
}

// Fields other than status and body keep their defaults; overlayWhileLoading adds a delay to the
// response it gets.
FakeHttpServer::Response reportFetchJson(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}
} // namespace

class TestReportsFetch : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    std::shared_ptr<ReportController> m_controller;

    // Page numbers in the order the requests came in. A missing or unreadable number also reads as
    // 0, so the exact query text is checked separately in queryCarriesTheFilters.
    QList<int> requestedPages() const
    {
        QList<int> pages;
        for (const auto &r : m_server.requestsTo(QStringLiteral("/api/reports/orders")))
            pages << r.query.value(QStringLiteral("page")).toInt();
        return pages;
    }
    // Finds the toasts as descendants of the window's root, so it needs a live m_window.
    QStringList toastTitles() const
    {
        QStringList out;
        for (ToastCard *card : m_window->root->findChildren<ToastCard *>())
            out << card->title();
        return out;
    }
    // Answers page N with what `page` gives for it.
    void answerPages(std::function<QByteArray(int page)> page)
    {
        // The function is captured by value because the handler is called long after answerPages
        // has returned. An empty body is the signal for a failing page and becomes a 500; another
        // path gets a 404.
        m_server.setFallback([page](const FakeHttpServer::Request &r) {
            if (r.path != QLatin1String("/api/reports/orders"))
                return reportFetchJson(R"({"message":"?"})", 404);
            const QByteArray body = page(r.query.value(QStringLiteral("page")).toInt());
            return body.isEmpty() ? reportFetchJson(R"({"message":"Falha no relatório"})", 500) : reportFetchJson(body);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The address is read after start() and set before init creates the first window and
        // controller.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    // Qt Test calls this before each data row as well as before each plain test, so the rows of
    // stopRules don't see each other's orders.
    void init()
    {
        m_server.reset();
        m_window = std::make_unique<AppWindow>();
        m_controller = std::make_shared<ReportController>();
    }
    void cleanup()
    {
        // The controller goes before the window, the reverse of how init creates them.
        m_controller.reset();
        m_window.reset();
    }

    // The strings are compared raw, so they fix the order of the parameters as well as their
    // values: dates, provider, customer, status, order type, page.
    void queryCarriesTheFilters_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("query");
        QTest::newRow("dates only") << 0 << "start_date=2025-03-01&end_date=2025-03-31&page=0";
        // The query carries readyPickup, while an order's JSON spells the same status
        // ready_pickup.
        QTest::newRow("status by enumeration name") << 1 << "start_date=2025-03-01&end_date=2025-03-31&status=readyPickup&page=0";
        QTest::newRow("order type") << 2 << "start_date=2025-03-01&end_date=2025-03-31&order_type=dine_in&page=0";
        QTest::newRow("everything")
            << 3 << "start_date=2025-03-01&end_date=2025-03-31&provider=deliverymuch&customer_id=77&status=cancelled&order_type=delivery&page=0";
    }
    void queryCarriesTheFilters()
    {
        QFETCH(int, which);
        QFETCH(QString, query);
        ReportFilters f = reportFetchFilters();
        if (which == 1)
            f.status = OrderStatusEnum::readyPickup;
        if (which == 2)
            f.orderType = OrderTypeEnum::dine_in;
        if (which == 3) {
            f.provider = ProviderEnum::deliverymuch;
            Customer c;
            c.id = 77;
            // The name must not reach the query; the expected text has the customer's id alone.
            c.name = QStringLiteral("Ana");
            f.customer = c;
            f.status = OrderStatusEnum::cancelled;
            f.orderType = OrderTypeEnum::delivery;
        }
        // One order and no next address, so the fetch ends after a single request.
        answerPages([](int) { return pageJson(0, 1, 1); });
        TestTasks::run(m_controller->doGetOrdersReport(f));
        const auto requests = m_server.requestsTo(QStringLiteral("/api/reports/orders"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QCOMPARE(QString::fromUtf8(requests.first().query.raw()), query);
    }

    void fetchesEveryPageInOrder()
    {
        // The arguments are page number, first order number, number of orders and next address.
        // Pages 0 and 1 bring orders 1 to 10 and 11 to 20; page 2 brings 21 to 25 and no address,
        // which makes 25 orders in three requests.
        answerPages([this](int page) {
            return page < 2 ? pageJson(page, page * 10 + 1, 10, m_server.url(QStringLiteral("/api/reports/orders?page=%1").arg(page + 1)))
                            : pageJson(page, 21, 5);
        });
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        QCOMPARE(requestedPages(), (QList<int>{0, 1, 2}));
        QCOMPARE(m_controller->orders().size(), 25);
        QCOMPARE(m_controller->orders().first().displayId, QStringLiteral("P1"));
        QCOMPARE(m_controller->orders().last().displayId, QStringLiteral("P25"));
        QVERIFY(!m_controller->hasMore());
        QVERIFY(!m_controller->incomplete());
        QVERIFY(!m_controller->loading());
        // Each fixture order is worth 1010 centavos, so 25 of them make 25250.
        QCOMPARE(m_controller->totals().total, qint64(25 * 1010));

        // A second report starts over at page 0 with an empty list.
        m_server.clear();
        answerPages([](int) { return pageJson(0, 100, 2); });
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        QCOMPARE(requestedPages(), (QList<int>{0}));
        QCOMPARE(m_controller->orders().size(), 2);
        QCOMPARE(m_controller->totals().count, 2);
    }

    // A backend that misbehaves must neither loop nor count an order twice.
    void stopRules_data()
    {
        // Selects the case in the switch of stopRules. The expected pages include the request
        // whose answer made the client stop.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("orders");
        QTest::addColumn<bool>("incomplete");
        // The expected pages let one repeated page number pass and stop at the second. Stopping at
        // the first would break the row counted from 1, where requests 0 and 1 get the same page.
        QTest::newRow("page number never advances") << 0 << QList<int>{0, 1, 2} << 10 << true;
        // All thirty orders are new, so the unchanged next address is the sign that the backend is
        // stuck.
        QTest::newRow("next address repeats") << 1 << QList<int>{0, 1, 2} << 30 << true;
        // Four pages send 40 orders, but the first ten come twice, which leaves 30. The repeat
        // does not make the report incomplete.
        QTest::newRow("pages counted from 1 are fine") << 2 << QList<int>{0, 1, 2, 3} << 30 << false;
        // Five pages of ten orders, with a next address still on offer when the limit is reached.
        QTest::newRow("page cap") << 3 << QList<int>{0, 1, 2, 3, 4} << 50 << true;
        // The pages hold orders 1 to 10, 6 to 15 and 11 to 20: 30 sent, 20 distinct.
        QTest::newRow("overlapping pages are de-duplicated") << 4 << QList<int>{0, 1, 2} << 20 << false;
    }
    void stopRules()
    {
        QFETCH(int, rule);
        QFETCH(QList<int>, pages);
        QFETCH(int, orders);
        QFETCH(bool, incomplete);
        const QString next = m_server.url(QStringLiteral("/api/reports/orders?page=next"));
        answerPages([rule, next, this](int page) -> QByteArray {
            const QString more = m_server.url(QStringLiteral("/api/reports/orders?page=%1").arg(page + 1));
            switch (rule) {
            case 0: return pageJson(0, 1, 10, more);                  // same page again and again
            case 1: return pageJson(page, page * 10 + 1, 10, next);   // same next address
            case 2: // a backend counting from 1: pages 0 and 1 are both its first page
                if (page <= 1)
                    return pageJson(1, 1, 10, m_server.url(QStringLiteral("/api/reports/orders?page=2")));
                return pageJson(page, (page - 1) * 10 + 1, 10, page < 3 ? more : QString());
            case 3: return pageJson(page, page * 10 + 1, 10, more);   // endless
            default: // each page repeats half of the one before
                return pageJson(page, page * 5 + 1, 10, page < 2 ? more : QString());
            }
        });
        // Applies to all rows, but the endless case alone reaches it; the longest of the others
        // takes four requests.
        m_controller->setMaxPages(5);
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        QCOMPARE(requestedPages(), pages);
        QCOMPARE(m_controller->orders().size(), orders);
        QCOMPARE(m_controller->incomplete(), incomplete);
        // False even where the backend still offered a page: a stopped fetch can't be continued,
        // and incomplete() tells that orders may be missing.
        QVERIFY(!m_controller->hasMore());
        QSet<qint64> ids;
        for (const auto &o : m_controller->orders())
            ids.insert(*o.id);
        // An order listed twice would make the set smaller than the expected number.
        QCOMPARE(ids.size(), orders);
    }

    void failedPageLeavesAPartialReport()
    {
        answerPages([this](int page) {
            // The empty body makes answerPages reply to page 1 with a 500.
            return page == 0 ? pageJson(0, 1, 10, m_server.url(QStringLiteral("/api/reports/orders?page=1"))) : QByteArray();
        });
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        QCOMPARE(requestedPages(), (QList<int>{0, 1}));
        // The ten orders of page 0 stay; the failure does not empty the list.
        QCOMPARE(m_controller->orders().size(), 10);
        QVERIFY(m_controller->incomplete());
        QVERIFY(!m_controller->hasMore());
        QVERIFY(!m_controller->loading());
        QVERIFY(!LoadingOverlay::isVisible());
        // The wait keeps the event loop running for up to three seconds, so a toast that shows up
        // after the task has ended is still found.
        QVERIFY(QTest::qWaitFor([this] { return toastTitles().contains(kDefaultErrorTitle); }, 3000));
    }

    void unreadableOrderMarksTheReportIncomplete()
    {
        answerPages([](int) {
            Json page = Json::parse(pageJson(0, 1, 3).toStdString());
            // The status is a required key, so the first of the three orders can't be read. The
            // other two are kept, and the report counts as incomplete although its page arrived.
            page["data"][0].erase("status");
            return QByteArray::fromStdString(page.dump());
        });
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        QCOMPARE(m_controller->orders().size(), 2);
        QCOMPARE(m_controller->unreadable(), 1);
        QVERIFY(m_controller->incomplete());
    }

    void overlayWhileLoading()
    {
        FakeHttpServer::Response slow = reportFetchJson(pageJson(0, 1, 1));
        // Keeps the first request open long enough for the checks and the second call below to
        // happen while it loads.
        slow.delayMs = 300;
        m_server.on("GET", "/api/reports/orders", slow);
        // The task is held and not yet waited for. The checks that follow need the controller to
        // set its loading state and overlay during the call itself, before the answer arrives.
        auto task = m_controller->doGetOrdersReport(reportFetchFilters());
        QVERIFY(m_controller->loading());
        QCOMPARE(LoadingOverlay::message(), QStringLiteral("Gerando Relatório, por favor aguarde..."));
        // Pressing again while loading does nothing.
        TestTasks::run(m_controller->doGetOrdersReport(reportFetchFilters()));
        // Now lets the first fetch finish. The server must have seen one request, which shows that
        // the second call sent none.
        TestTasks::run(std::move(task));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/reports/orders")).size(), 1);
        QVERIFY(!LoadingOverlay::isVisible());
    }

    void analyticQueryAndFailureKeepsThePrevious()
    {
        // The answer carries just two sections with one value each, so the report must be readable
        // without its other keys.
        m_server.onJson("GET", "/api/reports/analytic", 200,
                        R"({"summary":{"total_orders":3},"performance_metrics":{"cancellation_rate":0}})");
        // The end date is the first argument; the query checked below still puts the start date
        // first.
        TestTasks::run(m_controller->doGetAnalyticReport(QDate(2025, 3, 31), QDate(2025, 3, 1)));
        const auto requests = m_server.requestsTo(QStringLiteral("/api/reports/analytic"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(QString::fromUtf8(requests.first().query.raw()), QStringLiteral("start_date=2025-03-01&end_date=2025-03-31"));
        QVERIFY(m_controller->analyticReport().has_value());
        QCOMPARE(m_controller->analyticReport()->summary.totalOrders, qint64(3));

        // Removes the good answer so that the 422 takes its place. The controller is left alone:
        // its report of 3 orders has to survive the failure.
        m_server.reset();
        m_server.onJson("GET", "/api/reports/analytic", 422, R"({"message":"Período inválido"})");
        TestTasks::run(m_controller->doGetAnalyticReport(QDate(2025, 3, 31), QDate(2025, 3, 1)));
        QVERIFY(m_controller->analyticReport().has_value());
        QCOMPARE(m_controller->analyticReport()->summary.totalOrders, qint64(3));
        QVERIFY(!m_controller->loadingAnalytic());
        QVERIFY(!LoadingOverlay::isVisible());
    }
};

RIDODOR_TEST_MAIN(TestReportsFetch)
#include "test_reports_fetch.moc"
