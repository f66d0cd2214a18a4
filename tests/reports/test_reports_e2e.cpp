/*
 * Runs the report controller against a development server process and compares its totals with
 * sums made here from the server's raw JSON. Both sides ask for the same period and filter, but
 * the sums bypass the client's parsing and paging, so an error there shows as a difference. The
 * server has to be running and its address exported before a controller sends a request, and the
 * orders test also signs a user in with the owner's token. A second test parses the analytic
 * endpoint's answer directly.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/report_controller.h"
#include "devserver_process.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QTest>
#include <cmath>

// The real client against ridodor-devserver: the month's totals match the server's orders to
// the centavo.
class TestReportsE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;

    // The server's own orders for the period, summed here from its raw JSON, a page of 1,000 at a time.
    struct Expected {
        // A count of -1 marks a failed request. Both sums are in centavos.
        int count = 0;
        long long total = 0;
        long long fees = 0;
    };
    Expected expected(const QString &token, const QString &query)
    {
        Expected e;
        // Pages are counted from 0, and the limit of 1000 keeps the loop finite if next_page_url
        // never becomes null.
        for (int page = 0; page < 1000; ++page) {
            const auto r = m_server.get(QStringLiteral("/api/reports/orders?%1&per_page=1000&page=%2").arg(query).arg(page), token);
            if (r.status != 200)
                return {-1, 0, 0};
            for (const Json &o : r.json["data"]) {
                ++e.count;
                // Rounding order by order keeps the sum in whole centavos. 19.99 * 100 is slightly
                // below 1999 as a double, and a plain cast would lose a centavo.
                e.total += std::llround(o["total"].get<double>() * 100);
                e.fees += std::llround(o["delivery_fee"].get<double>() * 100);
            }
            if (r.json["next_page_url"].is_null())
                break;
        }
        return e;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppWindow::prepareOffline();
        // Set again so that the server's address is in force whatever prepareOffline left in the
        // variable.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
    }

    void monthTotalsMatchToTheCentavo_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("whole month") << QString();
        QTest::newRow("iFood only") << QStringLiteral("provider=ifood");
        QTest::newRow("cancelled only") << QStringLiteral("status=cancelled");
    }
    void monthTotalsMatchToTheCentavo()
    {
        QFETCH(QString, filter);
        AppWindow window;
        const QString token = m_server.ownerToken();
        auto user = std::make_shared<User>(User::fromJson(Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                                                               {"api_token", token.toStdString()}, {"role", "user"}}));
        user->authenticated = true;
        // The user must be in place before the fetch, since it carries the token for the client's
        // requests.
        currentUser().setValue(user);

        const QDate today = QDate::currentDate();
        ReportFilters f;
        // The period is the whole previous month. On 2025-03-15 it runs from 2025-02-01 to
        // 2025-02-28.
        f.startDate = QDate(today.year(), today.month(), 1).addMonths(-1);
        f.endDate = f.startDate.addMonths(1).addDays(-1);
        QString query = QStringLiteral("start_date=%1&end_date=%2").arg(f.startDate.toString(Qt::ISODate), f.endDate.toString(Qt::ISODate));
        if (filter == QLatin1String("provider=ifood"))
            f.provider = ProviderEnum::ifood;
        if (filter == QLatin1String("status=cancelled"))
            f.status = OrderStatusEnum::cancelled;
        if (!filter.isEmpty())
            query += QLatin1Char('&') + filter;

        ReportController controller;
        TestTasks::run(controller.doGetOrdersReport(f), 60000);
        const Expected e = expected(token, query);
        // Stops an empty month, or the -1 of a failed request, from being compared as if it were a
        // result.
        QVERIFY(e.count > 0);
        QVERIFY(!controller.incomplete());
        QCOMPARE(controller.totals().count, e.count);
        QCOMPARE(controller.totals().total, qint64(e.total));
        QCOMPARE(controller.totals().deliveryFee, qint64(e.fees));
        // The client went through the backend's pages, 50 at a time.
        QVERIFY(controller.pagesFetched() >= e.count / 50);
    }

    void analyticOfTheSamePeriod()
    {
        const QString token = m_server.ownerToken();
        const auto r = m_server.get(QStringLiteral("/api/reports/analytic?start_date=2025-01-01&end_date=2025-01-07"), token);
        QCOMPARE(r.status, 200);
        const AnalyticReport report = AnalyticReport::fromJson(r.json);
        // Both end dates count, so 1 to 7 January gives seven days.
        QCOMPARE(report.dailyEvolution.size(), 7);
        QVERIFY(report.comparison.has_value());
    }
};

RIDODOR_TEST_MAIN(TestReportsE2e)
#include "test_reports_e2e.moc"
