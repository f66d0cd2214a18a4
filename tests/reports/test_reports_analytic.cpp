/*
 * Checks the analytic report from its arithmetic up to the widgets on the page. The table-driven
 * tests call AnalyticMath directly; the page tests turn JSON into an AnalyticReport, give it to
 * the shared ReportController as a preview and only then push a ReportAnalyticScreen into a
 * window. What the page shows is read back through child widgets found by type, object name or
 * accessible name, so changing such a name breaks a test. Since the controllers outlive a single
 * test, each page test resets them before it sets up its own state.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/report_controller.h"
#include "models/enums/provider_enum.h"
#include "test_env.h"
#include "views/components/reports/analytic_bar_card.h"
#include "views/components/reports/analytic_strip.h"
#include "views/components/reports/analytic_summary_card.h"
#include "views/screens/reports/report_analytic_screen.h"

#include <QLabel>
#include <QTest>

namespace {
// A week of a small store, comparison and every breakdown included.
Json analyticFixture()
{
    // Several values are odd, and the tests rely on them: payment percentages that contradict the
    // revenues, a date that is no date, the unknown order type "balcao_x", a customer without a
    // provider and a delivery time of null. Change a number here and the expected texts and bar
    // heights below change with it.
    return Json::parse(R"({
      "summary": {"total_orders": 40, "total_revenue": 2000.5, "average_ticket": 50.01, "total_delivery_fees": 120,
                  "total_benefits": 30.25, "total_additional_fees": 9.9, "total_subtotal": 1900},
      "by_status": [{"status": "concluded", "count": 30, "revenue": 1800, "percentage": 75},
                    {"status": "cancelled", "count": 10, "revenue": 200.5, "percentage": 25}],
      "by_order_type": [{"order_type": "delivery", "count": 25, "revenue": 1500, "percentage": 62.5},
                        {"order_type": "balcao_x", "count": 15, "revenue": 500.5, "percentage": 37.5}],
      "by_provider": [{"provider": "ifood", "count": 40, "revenue": 2000.5, "percentage": 100}],
      "by_payment_method": [{"payment_method": "Pix", "count": 1, "revenue": 300, "percentage": 10},
                            {"payment_method": "Dinheiro", "count": 3, "revenue": 100, "percentage": 90}],
      "daily_evolution": [{"date": "2025-03-01", "orders_count": 10, "revenue": 500, "average_ticket": 50},
                          {"date": "2025-03-02", "orders_count": 0, "revenue": 0, "average_ticket": 0},
                          {"date": "sem data", "orders_count": 30, "revenue": 1000, "average_ticket": 33.3}],
      "hourly_distribution": [{"hour": 12, "orders_count": 8, "revenue": 400}, {"hour": 19, "orders_count": 16, "revenue": 800}],
      "top_customers": [{"customer_id": 1, "customer_name": "Ana", "orders_count": 5, "total_revenue": 250,
                         "average_ticket": 50, "provider": "ifood"},
                        {"customer_id": 2, "customer_name": "Bia", "orders_count": 2, "total_revenue": 90,
                         "average_ticket": 45, "provider": ""}],
      "performance_metrics": {"cancellation_rate": 25, "conversion_rate": 75, "average_delivery_time_minutes": null},
      "comparison": {"previous_period": {"start_date": "2025-02-22", "end_date": "2025-02-28", "total_orders": 35,
                     "total_revenue": 1900, "growth_orders": -3.456, "growth_revenue": 0}}
    })");
}

// Searches the whole tree below root, hidden labels included, and gives an empty list when none
// has the name.
QStringList analyticTexts(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}
} // namespace

class TestReportsAnalytic : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared after m_env, so the window is gone before the environment it was made in.
    std::unique_ptr<AppWindow> m_window;

    // The order matters: the reset would wipe a preview set earlier, and the preview has to be
    // there before the page is built. The short wait lets the event loop lay out the page, so that
    // columns and visibility can be read.
    ReportAnalyticScreen *openWith(const Json &json, QSize size = QSize(1248, 900))
    {
        ControllersManager::resetAll();
        ReportController::instance()->setPreviewAnalytic(AnalyticReport::fromJson(json));
        m_window = std::make_unique<AppWindow>(size);
        auto *page = new ReportAnalyticScreen(nullptr, false);
        m_window->navigator->push(page);
        QTest::qWait(10);
        return page;
    }

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    // Qt Test runs this after a failed test too, so no window is carried over into the next one.
    void cleanup() { m_window.reset(); }

    void math_data()
    {
        // The text has two decimals after a comma, dots between thousands, and a sign even when
        // the growth is zero or more: -3.456 is rounded to "-3,46%".
        QTest::addColumn<double>("growth");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -3.456 << "-3,46%";
        QTest::newRow("zero gets a plus") << 0.0 << "+0,00%";
        QTest::newRow("positive") << 12.5 << "+12,50%";
        QTest::newRow("thousands grouped") << 1234.5 << "+1.234,50%";
    }
    void math()
    {
        QFETCH(double, growth);
        QFETCH(QString, text);
        QCOMPARE(AnalyticMath::growthText(growth), text);
    }

    void layoutByWidth_data()
    {
        // The rows fix the result at these widths only; the limits lie somewhere between them. The
        // summary, for one, goes from 4 to 6 cards between 1200 and 1500.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("breakdown");
        QTest::newRow("1500") << 1500 << 6 << 3;
        QTest::newRow("1200") << 1200 << 4 << 2;
        QTest::newRow("800") << 800 << 2 << 1;
        QTest::newRow("500") << 500 << 2 << 1;
        QTest::newRow("350") << 350 << 1 << 1;
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, summary);
        QFETCH(int, breakdown);
        QCOMPARE(AnalyticMath::summaryCardsPerRow(width), summary);
        QCOMPARE(AnalyticMath::breakdownCardsPerRow(width), breakdown);
    }

    void barHeights_data()
    {
        // The height is the value's share of the largest value times the full height, 170 here: 50
        // / 100 * 170 = 85.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("height");
        QTest::newRow("half") << 50.0 << 100.0 << 85.0;
        // Would be a division by zero without a guard.
        QTest::newRow("largest is zero") << 0.0 << 0.0 << 0.0;
        // The plain formula would give -34, and a bar cannot be lower than nothing.
        QTest::newRow("negative value") << -20.0 << 100.0 << 0.0;
        // Two negatives give a positive share, -5 / -1 = 5, and so a bar of 850. The result must
        // be 0 all the same.
        QTest::newRow("all negative") << -5.0 << -1.0 << 0.0;
        QTest::newRow("full") << 100.0 << 100.0 << 170.0;
    }
    void barHeights()
    {
        QFETCH(double, value);
        QFETCH(double, largest);
        QFETCH(double, height);
        // QCOMPARE allows doubles a small relative error, which is nothing at zero, so the zero
        // rows have to match exactly.
        QCOMPARE(AnalyticMath::barHeight(value, largest, 170), height);
    }

    void labelsKeepUnknownNames()
    {
        // The expected text is taken from the enum itself, so rewording that label does not break
        // this test.
        QCOMPARE(AnalyticMath::providerLabel(QStringLiteral("ifood")), ProviderEnum(ProviderEnum::ifood).label());
        QCOMPARE(AnalyticMath::providerLabel(QString()), QString());
        QCOMPARE(AnalyticMath::statusLabel(QStringLiteral("ready_pickup")), QStringLiteral("Aguardando Retirada"));
        QCOMPARE(AnalyticMath::orderTypeLabel(QStringLiteral("dine_in")), QStringLiteral("Consumo no local"));
        // A code without a translation is shown as it came instead of being hidden.
        QCOMPARE(AnalyticMath::orderTypeLabel(QStringLiteral("balcao_x")), QStringLiteral("balcao_x"));
        // Only asks that a name gets the same colour each time, not which colour it is.
        QCOMPARE(AnalyticMath::barColor(QStringLiteral("Pix")), AnalyticMath::barColor(QStringLiteral("Pix")));
    }

    void fixturePeriodOnThePage()
    {
        ReportAnalyticScreen *page = openWith(analyticFixture());
        QWidget *report = page->reportView();
        QVERIFY(report && report->isVisible());
        // The default window is 1248 wide, and both counts agree with the 1200 row of
        // layoutByWidth_data().
        QCOMPARE(page->summaryColumns(), 4);
        QCOMPARE(page->breakdownColumns(), 2);
        QStringList values;
        for (auto *card : report->findChildren<AnalyticSummaryCard *>())
            values << card->value();
        // Compares the order of the cards as well as their texts. The last one is the cancellation
        // rate from performance_metrics, not a field of the summary.
        QCOMPARE(values, (QStringList{"40", "R$ 2.000,50", "R$ 50,01", "R$ 120,00", "R$ 30,25", "R$ 9,90", "25,00%"}));

        QVERIFY(report->findChild<QWidget *>(QStringLiteral("analyticComparison")));
        // Orders come first (-3.456), then revenue (0).
        QCOMPARE(analyticTexts(report, QStringLiteral("analyticGrowthText")), (QStringList{"-3,46%", "+0,00%"}));

        // The payment shares come from the revenues, not from the backend's percentage.
        auto *payment = report->findChild<AnalyticBarCard *>(QStringLiteral("analyticPaymentCard"));
        QVERIFY(payment);
        // 300 / (300 + 100) = 0.75 and 100 / 400 = 0.25, where the fixture's percentages say 10
        // and 90.
        QCOMPARE(payment->fills(), (QList<double>{0.75, 0.25}));
        QStringList paymentTexts;
        for (QLabel *l : payment->findChildren<QLabel *>())
            paymentTexts << l->text();
        QVERIFY(paymentTexts.contains(QStringLiteral("R$ 300,00 (75,0%)")));
        QVERIFY(paymentTexts.contains(QStringLiteral("R$ 100,00 (25,0%)")));
        // A count of 1 takes the singular, the 3 below the plural.
        QVERIFY(paymentTexts.contains(QStringLiteral("1 pedido")));
        QVERIFY(paymentTexts.contains(QStringLiteral("3 pedidos")));

        // Unknown order type keeps its text; an empty marketplace shows no icon.
        QStringList all;
        for (QLabel *l : report->findChildren<QLabel *>())
            all << l->text();
        QVERIFY(all.contains(QStringLiteral("balcao_x")));
        // Count and share of the delivery orders, with one decimal place, where the cancellation
        // card has two.
        QVERIFY(all.contains(QStringLiteral("25 (62,5%)")));
        QCOMPARE(report->findChildren<QLabel *>(QStringLiteral("analyticCustomerProvider")).size(), 1);

        auto *daily = report->findChild<AnalyticStrip *>(QStringLiteral("analyticDaily"));
        // The bars follow the revenue: 500, 0 and 1000 against a largest of 1000 give 85, 0 and
        // 170. The order counts 10, 0 and 30 would have made the first about 57.
        QCOMPARE(daily->heights(), (QList<double>{85.0, 0.0, 170.0}));
        auto *hourly = report->findChild<AnalyticStrip *>(QStringLiteral("analyticHourly"));
        // The full height of this strip is 160, and hour 12 has half the figures of hour 19, so it
        // gets 80.
        QCOMPARE(hourly->heights(), (QList<double>{80.0, 160.0}));
        // Text that does not parse as a date is kept; a real date is cut to day and month.
        QCOMPARE(AnalyticMath::dayLabel(QStringLiteral("sem data")), QStringLiteral("sem data"));
        QCOMPARE(AnalyticMath::dayLabel(QStringLiteral("2025-03-01")), QStringLiteral("01/03"));
    }

    void zeroDataAndMissingSections()
    {
        // Data can be absent in three ways, each used once here: a key that is gone, an empty list
        // and a null. None may stop the report from being read, and the section has to stay off
        // the page.
        Json json = analyticFixture();
        json.erase("comparison");
        json["by_payment_method"] = Json::array();
        json["by_status"] = nullptr;
        // Zero and -3: the largest revenue is 0, so both bars must come out as 0 and neither may
        // be negative.
        json["daily_evolution"] = Json::parse(R"([{"date":"2025-03-01","orders_count":0,"revenue":0},
                                                   {"date":"2025-03-02","orders_count":0,"revenue":-3}])");
        json["hourly_distribution"] = Json::parse(R"([{"hour":0,"orders_count":0,"revenue":0}])");
        json["by_provider"] = Json::parse(R"([{"provider":"","count":0,"revenue":0,"percentage":0}])");
        ReportAnalyticScreen *page = openWith(json, QSize(700, 900));
        QWidget *report = page->reportView();
        QVERIFY(!report->findChild<QWidget *>(QStringLiteral("analyticComparison")));
        QVERIFY(!report->findChild<QWidget *>(QStringLiteral("analyticPaymentCard")));
        // The bar cards are told apart by accessible name, so the one for the null status list
        // must not be among them.
        for (auto *card : report->findChildren<AnalyticBarCard *>())
            QVERIFY(card->accessibleName() != QStringLiteral("Por Status"));
        QCOMPARE(report->findChild<AnalyticStrip *>(QStringLiteral("analyticDaily"))->heights(), (QList<double>{0.0, 0.0}));
        QCOMPARE(report->findChild<AnalyticStrip *>(QStringLiteral("analyticHourly"))->heights(), (QList<double>{0.0}));
        // A breakdown whose largest count is 0 draws empty tracks.
        bool sawProviders = false;
        for (auto *card : report->findChildren<AnalyticBarCard *>())
            if (card->accessibleName() == QStringLiteral("Por Integração")) {
                sawProviders = true;
                QCOMPARE(card->fills(), QList<double>{0.0});
            }
        QVERIFY(sawProviders);
        // The window is 700 wide here, between the 500 and 800 rows of layoutByWidth_data(), which
        // both give 2.
        QCOMPARE(page->summaryColumns(), 2);
    }

    void statesBeforeAndWhileLoading()
    {
        // Clears the report an earlier test may have left in the controller; with it the page
        // would not start out empty.
        ControllersManager::resetAll();
        m_window = std::make_unique<AppWindow>();
        auto *page = new ReportAnalyticScreen(nullptr, false);
        m_window->navigator->push(page);
        QVERIFY(!page->reportView());
        const QStringList titles = analyticTexts(page, QStringLiteral("reportEmptyTitle"));
        QCOMPARE(titles, QStringList{QStringLiteral("Gere o relatório analítico")});
        // No report, and the second argument set, while the page is already open: the page has to
        // react to the controller's change and not only to what it found when it was built.
        ReportController::instance()->setPreviewAnalytic(std::nullopt, true);
        // Either is accepted while there is no data: no report view at all, or one that is hidden.
        QVERIFY(!page->reportView() || !page->reportView()->isVisible());
    }
};

RIDODOR_TEST_MAIN(TestReportsAnalytic)
#include "test_reports_analytic.moc"
