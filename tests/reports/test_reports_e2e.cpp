/*
 * Fetches reports through a ReportController from a running devserver and compares them with the
 * server's raw JSON, with a PDF read back by pdfinfo and pdftotext, and with each other. One
 * server process serves the whole class: initTestCase starts it and points the client at it
 * through an environment variable. A test that uses the controller first creates an AppWindow,
 * then sets currentUser with the server's token, then runs the fetch to its end before it reads
 * totals. Those tests take their periods from today's date, so the expected figures are summed or
 * bounded at run time instead of being written down.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/report_controller.h"
#include "devserver_process.h"
#include "models/user.h"
#include "printing/report_pdf.h"
#include "helpers/app_prices.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// The real client against ridodor-devserver: the month's totals match the server's orders to
// the centavo.
class TestReportsE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared after m_env, so it is constructed later and destroyed first.
    DevServerProcess m_server;

    // The server's own orders for the period, summed here from its raw JSON, a page of 1,000 at a time.
    struct Expected {
        // A count of -1 says that a request failed; the sums are then 0, not partial.
        int count = 0;
        // Both sums are in centavos, as are the controller's totals they are compared with.
        long long total = 0;
        long long fees = 0;
    };
    // The query is pasted into the address as it is, so it must come already encoded and without a
    // leading or trailing ampersand.
    Expected expected(const QString &token, const QString &query)
    {
        Expected e;
        // Pages count from 0. The limit of 1,000 pages ends the loop even if the server kept
        // giving a next address.
        for (int page = 0; page < 1000; ++page) {
            const auto r = m_server.get(QStringLiteral("/api/reports/orders?%1&per_page=1000&page=%2").arg(query).arg(page), token);
            // One failed page throws away what was summed so far, so the caller's check for a
            // positive count fails instead of a partial sum being compared.
            if (r.status != 200)
                return {-1, 0, 0};
            for (const Json &o : r.json["data"]) {
                ++e.count;
                // Each amount is rounded to whole centavos before it is added. A product such as
                // 19.99 * 100 can land just under 1999, and cutting it off would lose a centavo
                // per order.
                e.total += std::llround(o["total"].get<double>() * 100);
                e.fees += std::llround(o["delivery_fee"].get<double>() * 100);
            }
            if (r.json["next_page_url"].is_null())
                break;
        }
        return e;
    }

    // Gives back standard output alone. A program that can't start or takes over a minute yields
    // an empty string, and the exit code is not looked at, so callers must judge success by the
    // text.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(60000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The token has to be the running server's own, so the user is built here at run time. Callers
    // create their AppWindow first.
    void signIn()
    {
        auto user = std::make_shared<User>(User::fromJson(Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                                                               {"api_token", m_server.ownerToken().toStdString()}, {"role", "user"}}));
        user->authenticated = true;
        currentUser().setValue(user);
    }

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions, so they may count on a running
        // server.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppWindow::prepareOffline();
        // Set again so that the devserver's address is in force whatever prepareOffline left in
        // the variable. Windows and controllers are created after this point.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
    }

    void monthTotalsMatchToTheCentavo_data()
    {
        // The text has two uses: it selects the typed filter for the client and is appended
        // unchanged to the server's query. A new row needs a matching branch in the test, or the
        // two sides would ask for different orders.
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
        currentUser().setValue(user);

        const QDate today = QDate::currentDate();
        ReportFilters f;
        // The whole previous month. On 15 March 2025 this gives 1 March, then 1 February, and the
        // end date is 1 March less a day, 28 February. Starting from the first of the month keeps
        // month lengths out of the sum.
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
        // Without orders the comparisons below would hold as 0 against 0. This also catches the -1
        // of a failed request.
        QVERIFY(e.count > 0);
        // Comes before the totals so that a fetch cut short is reported as that and not as a wrong
        // sum.
        QVERIFY(!controller.incomplete());
        QCOMPARE(controller.totals().count, e.count);
        QCOMPARE(controller.totals().total, qint64(e.total));
        QCOMPARE(controller.totals().deliveryFee, qint64(e.fees));
        // The client went through the backend's pages, 50 at a time.
        QVERIFY(controller.pagesFetched() >= e.count / 50);
    }

    // Everything the devserver holds (its history and the live orders) in one PDF, with the
    // columns a new report shows and with every column: a page holds many rows and every amount
    // reads back whole, on the first pages and on the last with the totals.
    void wholeHistoryInAReadablePdf_data()
    {
        QTest::addColumn<bool>("allColumns");
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<int>("minRows"); // on every page but the last
        QTest::newRow("default columns") << false << 70 << 25;
        // Twelve columns make a smaller type and two-line names, still far from a row a line.
        QTest::newRow("every column") << true << 100 << 15;
    }
    void wholeHistoryInAReadablePdf()
    {
        QFETCH(bool, allColumns);
        QFETCH(int, maxPages);
        QFETCH(int, minRows);
        // The result is an error text, empty on success; comparing it with an empty string prints
        // the text on failure.
        QCOMPARE(ReportPdf::loadFonts(), QString());
        AppWindow window;
        signIn();
        ReportFilters f;
        f.endDate = QDate::currentDate();
        f.startDate = f.endDate.addDays(-200);
        ReportController controller;
        TestTasks::run(controller.doGetOrdersReport(f), 120000);
        // The page and row limits mean something only for a long report, so a thin history fails
        // here first.
        QVERIFY(controller.orders().size() > 1500);

        ReportPdf::Input input;
        input.orders = controller.orders();
        input.columns = allColumns ? ReportColumn::all() : ReportColumn::visible(ReportColumn::defaultHidden());
        input.filters = f;
        input.logo = ReportPdf::logo();
        const ReportPdf::Result result = ReportPdf::build(input);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("historico.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(result.pdf);
        // Closing writes out what is still buffered. The two programs below open the file by name
        // and could otherwise read it cut short.
        file.close();

        // Stays 0 when pdfinfo is not installed or prints no page count, and the check below then
        // fails.
        int pages = 0;
        for (const QString &line : run(QStringLiteral("pdfinfo"), {file.fileName()}).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                pages = line.mid(6).trimmed().toInt();
        QVERIFY2(pages > 0 && pages <= maxPages, qPrintable(QString::number(pages)));

        // A whole amount: "R$ " then groups of three and two decimals, ending there.
        static const QRegularExpression money(QStringLiteral("R\\$\\s*-?[0-9.]*(,[0-9]*)?"));
        // The looser pattern above also finds a cut amount such as "R$ 1.2", which this one
        // refuses. "R$ 1.234,50" passes; "R$ 1234,50" fails for its missing separator.
        static const QRegularExpression whole(QStringLiteral("^R\\$ -?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"));
        // Counts a line that starts with an order number followed by date and time, as in "P12
        // 05/03/2025 19:30". The second line of a wrapped name has neither and is not counted.
        static const QRegularExpression row(QStringLiteral("^\\s*[A-Z]?[0-9]+\\s+[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}"));
        for (const int page : {1, 2, pages}) {
            // The layout option keeps the cells of a table row on one text line, which the row
            // pattern relies on. The final dash sends the text to standard output, where run()
            // reads it.
            const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                                   QStringLiteral("-l"), QString::number(page), file.fileName(),
                                                                   QStringLiteral("-")});
            QVERIFY(!text.isEmpty());
            int rows = 0;
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                rows += row.match(line).hasMatch() ? 1 : 0;
                for (auto it = money.globalMatch(line); it.hasNext();) {
                    const QString amount = it.next().captured().trimmed();
                    QVERIFY2(whole.match(amount).hasMatch(), qPrintable(QStringLiteral("page %1: \"%2\" in: %3").arg(page).arg(amount, line)));
                }
            }
            // The last page holds whatever rows remain, so it has no minimum.
            if (page < pages)
                QVERIFY2(rows >= minRows, qPrintable(QStringLiteral("page %1 holds %2 rows:\n%3").arg(page).arg(rows).arg(text)));
            if (page == pages) {
                // The layout pads with runs of spaces and may break the label across lines;
                // folding all white space into single spaces lets the plain searches below match.
                const QString compact = QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
                QVERIFY2(compact.contains(QStringLiteral("Total: %1 pedidos").arg(controller.orders().size())), qPrintable(text));
                QVERIFY2(compact.contains(AppPrices::centsToString(controller.totals().total)), qPrintable(text));
            }
        }
    }

    // The two reports of one month: the orders report's sum without the cancelled orders is the
    // analytic report's revenue, and the orders report says so next to its total.
    void bothReportsAgreeOnRevenue()
    {
        AppWindow window;
        signIn();
        const QDate today = QDate::currentDate();
        ReportFilters f;
        f.startDate = QDate(today.year(), today.month(), 1).addMonths(-1);
        f.endDate = f.startDate.addMonths(1).addDays(-1);
        ReportController controller;
        TestTasks::run(controller.doGetOrdersReport(f), 60000);
        // The end date goes first. Both arguments are QDate, so swapping them would still compile.
        TestTasks::run(controller.doGetAnalyticReport(f.endDate, f.startDate), 60000);
        QVERIFY(controller.analyticReport().has_value());
        const ReportTotals &t = controller.totals();
        // With no cancelled orders the subtraction below would take away nothing and prove
        // nothing.
        QVERIFY(t.cancelledCount > 0);
        const AnalyticReport &a = *controller.analyticReport();
        // The order count includes the cancelled orders; the revenue below leaves them out.
        QCOMPARE(a.summary.totalOrders, t.count);
        // The analytic revenue is a floating amount in reais, so it is rounded to centavos before
        // it meets the integer totals: 975.00 becomes 97500.
        QCOMPARE(qint64(std::llround(a.summary.totalRevenue * 100)), t.total - t.cancelledTotal);
        const QString note = ReportTotalsRow::includesNote(t);
        QVERIFY2(note.contains(AppPrices::doubleToString(a.summary.totalRevenue)), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("%1 cancelado(s)").arg(t.cancelledCount)), qPrintable(note));
    }

    // Reads the server's answer straight into the model, with no window, user or controller. Both
    // end dates count, so 1 to 7 January gives 7 daily entries.
    void analyticOfTheSamePeriod()
    {
        const QString token = m_server.ownerToken();
        const auto r = m_server.get(QStringLiteral("/api/reports/analytic?start_date=2025-01-01&end_date=2025-01-07"), token);
        QCOMPARE(r.status, 200);
        const AnalyticReport report = AnalyticReport::fromJson(r.json);
        QCOMPARE(report.dailyEvolution.size(), 7);
        QVERIFY(report.comparison.has_value());
    }
};

RIDODOR_TEST_MAIN(TestReportsE2e)
#include "test_reports_e2e.moc"
