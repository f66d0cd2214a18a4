/*
 * Drives the orders report screen in a window against a local fake HTTP server and checks what the
 * operator would see. A test either scripts replies, starts the report and waits until
 * ReportController stops loading, or hands the controller ready-made orders and skips the network.
 * Results are read back through the table's model, the stacked states and named child widgets. The
 * controller outlives single pages, so init() resets server and controllers before each test and
 * cleanup() drops the window after it.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/report_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "reports_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/reports/report_columns_menu.h"
#include "views/components/reports/report_table.h"
#include "views/screens/reports/report_orders_screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace ReportsFixtures;

namespace {
// Reads the titles through the model, so a hidden column is absent from the list and not a blank
// entry.
QStringList reportPageHeader(ReportTable *table)
{
    QStringList out;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        out << table->model()->headerData(i, Qt::Horizontal).toString();
    return out;
}

// Gives display text only. The totals line is an ordinary model row after the last order: with
// three orders it is row 3, and the cells merged into its label read as empty strings.
QStringList reportPageRow(ReportTable *table, int row)
{
    QStringList out;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        out << table->model()->index(row, i).data().toString();
    return out;
}

// The page changes state by switching the stack's current widget, so that widget's object name
// tells which state is on show.
QWidget *reportPageShown(ReportOrdersScreen *page)
{
    return page->findChild<QStackedWidget *>(QStringLiteral("reportStack"))->currentWidget();
}
} // namespace

class TestReportsPage : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once for the class. Its address goes into the environment in initTestCase(), so
    // reset() between tests has to leave it listening at the same address.
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;

    // Builds the screen in a fresh window and lets events run for 10 ms, so it can be laid out
    // before a test looks at it. Whatever the controller holds by then is what the page opens
    // with.
    ReportOrdersScreen *openPage()
    {
        m_window = std::make_unique<AppWindow>(QSize(1300, 860));
        auto *page = new ReportOrdersScreen(nullptr, true);
        m_window->navigator->push(page);
        QTest::qWait(10);
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    void init()
    {
        m_server.reset();
        // Column choices and loaded orders live in the controllers and would carry over:
        // columnsMenuChangesTheTableAtOnce ends with only Total visible.
        ControllersManager::resetAll();
    }
    // Runs after a failed test as well, so the clock pinned in sendsTheLocalCalendarDay does not
    // reach a later one.
    void cleanup()
    {
        m_window.reset();
        AppClock::unpin();
    }

    void statesFromFirstVisitToNotFound()
    {
        ReportOrdersScreen *page = openPage();
        QCOMPARE(reportPageShown(page)->objectName(), QStringLiteral("reportInitial"));
        QCOMPARE(reportPageShown(page)->findChild<QLabel *>(QStringLiteral("reportEmptyTitle"))->text(), QStringLiteral("Gere o relatório"));

        // The third argument is the number of orders in the reply. Zero of them is still a
        // successful answer, so it must lead to the not-found state without the incomplete banner.
        m_server.onJson("GET", "/api/reports/orders", 200, pageJson(0, 1, 0));
        QVERIFY(page->generate());
        // generate() only starts the load; the reply arrives through the event loop, which
        // qWaitFor keeps running for up to five seconds.
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        QCOMPARE(reportPageShown(page)->objectName(), QStringLiteral("reportNotFound"));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("reportIncomplete"))->isVisible());
    }

    void tableShowsTheDefaultColumnsAndTotals()
    {
        ReportOrdersScreen *page = openPage();
        m_server.onJson("GET", "/api/reports/orders", 200, pageJson(0, 1, 3));
        // Clicks the button where other tests call generate(), so its connection is covered too.
        page->findChild<CustomButton *>(QStringLiteral("reportGenerate"))->click();
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        QCOMPARE(reportPageShown(page)->objectName(), QStringLiteral("reportContent"));
        ReportTable *table = page->table();
        QCOMPARE(reportPageHeader(table),
                 (QStringList{"Pedido", "Data", "Cliente", "Tipo", "Integração", "Status", "Total"}));
        // Three orders and the totals row.
        QCOMPARE(table->model()->rowCount(), 4);
        const QStringList first = reportPageRow(table, 0);
        QCOMPARE(first.value(0), QStringLiteral("P1"));
        QCOMPARE(first.value(2), QStringLiteral("Cliente 1"));
        QCOMPARE(first.value(4), ProviderEnum(ProviderEnum::ifood).label() + QStringLiteral("\nCantina da Marta"));
        QCOMPARE(first.value(5), QStringLiteral("Concluído"));
        QCOMPARE(table->model()->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(0x6A, 0x3F, 0xA0));
        // The totals row: the first three merged with the count, only the total under Total.
        QCOMPARE(reportPageRow(table, 3), (QStringList{"Total: 3 pedidos", "", "", "", "", "", "R$ 30,30"}));
        QCOMPARE(table->columnSpan(3, 0), 3);
        // The table is as wide as its columns, no wider.
        int columnsWidth = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            columnsWidth += table->columnWidth(c);
        QCOMPARE(table->contentWidth(), columnsWidth);
        QVERIFY(table->width() <= table->maximumWidth());
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(page->findChild<CustomButton *>(QStringLiteral("reportExport"))->isVisible());
    }

    // At the window size of a small notebook, with long statuses and large amounts: every amount,
    // date and status stays on one line in its column, and the table, once scrolled to, holds
    // the page's height in rows.
    void tableFitsItsTextsAndThePageHeight_data()
    {
        QTest::addColumn<bool>("allColumns");
        QTest::newRow("default columns") << false;
        QTest::newRow("every column") << true;
    }
    void tableFitsItsTextsAndThePageHeight()
    {
        QFETCH(bool, allColumns);
        m_window = std::make_unique<AppWindow>(QSize(1280, 720));
        auto controller = ReportController::instance();
        // Visibility is stored in the controller, so it can be set before the page exists. The
        // default case keeps what init() restored.
        if (allColumns)
            for (const ReportColumn &c : ReportColumn::all())
                controller->setColumnVisible(c.title, true);
        QList<OrderReport> orders;
        const char *statuses[] = {"ready_pickup", "concluded", "cancelled", "dispatched"};
        // Totals run from 300.46 to 359.46, except for order 7, whose 15605.59 needs a wider
        // column. Statuses rotate by i % 4: order 1 takes "concluded", order 4 "ready_pickup".
        for (int i = 1; i <= 60; ++i)
            orders << order(i, i == 7 ? 15605.59 : 299.46 + i, statuses[i % 4]);
        controller->setPreviewOrders(orders, false);
        auto *page = new ReportOrdersScreen(nullptr, true);
        m_window->navigator->push(page);
        QTest::qWait(20);
        ReportTable *table = page->table();
        QVERIFY(table->isVisible());
        const auto *model = table->reportModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            const ReportColumn &column = model->columns()[c];
            // Only columns whose text must stay on one line are measured. The integration cell,
            // for one, holds a line break and has no single-line width to compare.
            if (!column.isMoney() && column.kind != ReportColumn::status && column.kind != ReportColumn::data
                && column.kind != ReportColumn::tipo)
                continue;
            // Takes in the totals row too, whose sums can be longer than any single amount.
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex index = model->index(r, c);
                const QString text = index.data().toString();
                if (text.isEmpty())
                    continue;
                // Measured in the font the model gives for this very cell, so a cell with a font
                // of its own is judged by its own width.
                const QFontMetrics fm(index.data(Qt::FontRole).value<QFont>());
                // The cell's padding is 8 on each side.
                QVERIFY2(fm.horizontalAdvance(text) + 16 <= table->columnWidth(c),
                         qPrintable(QStringLiteral("%1 in %2 (%3 px)").arg(text, column.title).arg(table->columnWidth(c))));
            }
        }
        const int headerHeight = table->horizontalHeader()->height();
        // Integer division drops a row that is only partly visible: 8.9 row heights count as 8.
        const int rows = (table->viewport()->height()) / ReportTable::kRowHeight;
        QVERIFY2(table->height() + headerHeight >= page->height() / 2 && rows >= 8,
                 qPrintable(QStringLiteral("table %1 px in a page of %2, %3 rows").arg(table->height()).arg(page->height()).arg(rows)));
    }

    void columnsMenuChangesTheTableAtOnce()
    {
        // Placed before the page opens, with no request involved. The amounts add up to 30.30, and
        // with two orders the totals are row 2.
        ReportController::instance()->setPreviewOrders({order(1, 10.10), order(2, 20.20)}, false);
        ReportOrdersScreen *page = openPage();
        page->openColumnsMenu();
        // If no popup is open, or a different one is, the cast gives null and the test stops at
        // the check below.
        auto *menu = qobject_cast<ReportColumnsMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const auto box = [menu](const QString &title) {
            return menu->findChild<CheckboxControl *>(QStringLiteral("reportColumn_") + title);
        };
        QVERIFY(box("Pedido")->isChecked());
        QVERIFY(!box("Subtotal")->isChecked());
        QVERIFY(box("Subtotal")->property("dimmed").toBool());

        // With Pedido gone the merged cell covers Data, Cliente and Tipo: it takes the first three
        // visible columns, not three fixed ones.
        box("Pedido")->click();
        ReportTable *table = page->table();
        QCOMPARE(reportPageHeader(table).first(), QStringLiteral("Data"));
        QCOMPARE(table->columnSpan(2, 0), 3);
        QCOMPARE(reportPageRow(table, 2).last(), QStringLiteral("R$ 30,30"));
        box("Subtotal")->click();
        QVERIFY(reportPageHeader(table).contains(QStringLiteral("Subtotal")));
        QVERIFY(reportPageRow(table, 2).contains(QStringLiteral("R$ 20,30")));

        // Down to one column: the last tick cannot go.
        for (const QString &t : {"Data", "Cliente", "Tipo", "Integração", "Status", "Subtotal"})
            box(t)->click();
        QCOMPARE(reportPageHeader(table), QStringList{QStringLiteral("Total")});
        box("Total")->click();
        // The refused click has to leave the box ticked as well, or the menu and the table would
        // disagree.
        QVERIFY(box("Total")->isChecked());
        QCOMPARE(reportPageHeader(table), QStringList{QStringLiteral("Total")});
        // The span shrinks to the columns there are, and the label wins over the amount: the
        // single cell reads "Total: 2 pedidos" and 30,30 is not shown.
        QCOMPARE(table->columnSpan(2, 0), 1);
        QCOMPARE(reportPageRow(table, 2), QStringList{QStringLiteral("Total: 2 pedidos")});
        // The choice lives in the controller: a new page keeps it.
        menu->close();
        ReportOrdersScreen *again = openPage();
        QCOMPARE(reportPageHeader(again->table()), QStringList{QStringLiteral("Total")});
    }

    void incompleteReportOffersToTryAgain()
    {
        ReportOrdersScreen *page = openPage();
        m_server.setFallback([this](const FakeHttpServer::Request &r) {
            FakeHttpServer::Response out;
            // toInt() gives 0 for a missing parameter, so a request without "page" also gets the
            // first page.
            const int p = r.query.value(QStringLiteral("page")).toInt();
            if (p == 0) {
                // The fourth argument links the next page. Following it brings the controller back
                // here with page=1 and into the 500, when two orders have already arrived.
                out.body = pageJson(0, 1, 2, m_server.url(QStringLiteral("/api/reports/orders?page=1")));
            } else {
                out.status = 500;
                out.body = R"({"message":"fora do ar"})";
            }
            return out;
        });
        QVERIFY(page->generate());
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        QWidget *banner = page->findChild<QWidget *>(QStringLiteral("reportIncomplete"));
        QVERIFY(banner->isVisible());
        QCOMPARE(reportPageRow(page->table(), 2).first(), QStringLiteral("Total parcial: 2 pedidos"));

        // Four orders and no further link. Had the retry kept the earlier two, there would be six
        // orders and row 4 would not be the totals.
        m_server.setFallback([](const FakeHttpServer::Request &) {
            FakeHttpServer::Response out;
            out.body = pageJson(0, 1, 4);
            return out;
        });
        page->findChild<CustomButton *>(QStringLiteral("reportRetry"))->click();
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        QVERIFY(!banner->isVisible());
        QCOMPARE(reportPageRow(page->table(), 4).first(), QStringLiteral("Total: 4 pedidos"));
    }

    // After 21:00 in Brazil the UTC date is already tomorrow: the report still asks for today.
    void sendsTheLocalCalendarDay()
    {
        ScopedEnv tz("TZ", "America/Sao_Paulo");
        tzset();
        // 22:30 at UTC-3 is 01:30 on 15 March in UTC, so a date taken from UTC would be a day
        // late. The clock is pinned before openPage() because the date fields are already filled
        // when the page opens.
        AppClock::pin(QDateTime(QDate(2025, 3, 14), QTime(22, 30), QTimeZone("America/Sao_Paulo")));
        ReportOrdersScreen *page = openPage();
        QCOMPARE(page->endField()->date(), QDate(2025, 3, 14));
        // The default range starts seven days before its end: 14 March gives 7 March.
        QCOMPARE(page->startField()->date(), QDate(2025, 3, 7));
        m_server.onJson("GET", "/api/reports/orders", 200, pageJson(0, 1, 1));
        QVERIFY(page->generate());
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        const auto requests = m_server.requestsTo(QStringLiteral("/api/reports/orders"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.value(QStringLiteral("start_date")), QStringLiteral("2025-03-07"));
        QCOMPARE(requests.first().query.value(QStringLiteral("end_date")), QStringLiteral("2025-03-14"));
    }

    void statusAndTypeFiltersFromTheForm()
    {
        ReportOrdersScreen *page = openPage();
        // Both fields take the position of the value in its enum, not its name.
        page->statusField()->setValue(int(OrderStatusEnum(OrderStatusEnum::readyPickup).index()));
        page->orderTypeField()->setValue(int(OrderTypeEnum::values().indexOf(OrderTypeEnum::dine_in)));
        m_server.onJson("GET", "/api/reports/orders", 200, pageJson(0, 1, 1));
        QVERIFY(page->generate());
        QVERIFY(QTest::qWaitFor([] { return !ReportController::instance()->loading(); }, 5000));
        // value(0) gives a default request when none was sent, so the comparisons fail without
        // reading past the list.
        const auto r = m_server.requestsTo(QStringLiteral("/api/reports/orders")).value(0);
        QCOMPARE(r.query.value(QStringLiteral("status")), QStringLiteral("readyPickup"));
        QCOMPARE(r.query.value(QStringLiteral("order_type")), QStringLiteral("dine_in"));
    }

    void keyboardReachesEveryControl()
    {
        ReportController::instance()->setPreviewOrders({order(1, 10.10)}, false);
        ReportOrdersScreen *page = openPage();
        // Without an active window there may be no focus widget, and the Tab presses would have no
        // target.
        QVERIFY(m_window->activate());
        page->startField()->setFocus();
        QStringList reached;
        for (int i = 0; i < 30; ++i) {
            QWidget *f = QApplication::focusWidget();
            // Focus can land on an inner widget, so the walk climbs to the nearest ancestor whose
            // name starts with "report" and records it once. This happens before Tab is pressed,
            // so the start date counts as reached.
            for (QWidget *w = f; w; w = w->parentWidget())
                if (!w->objectName().isEmpty() && w->objectName().startsWith(QLatin1String("report"))) {
                    if (!reached.contains(w->objectName()))
                        reached << w->objectName();
                    break;
                }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char *name : {"reportStartDate", "reportEndDate", "reportGenerate", "reportExport", "reportColumns", "reportTable"})
            QVERIFY2(reached.contains(QLatin1String(name)), qPrintable(reached.join(QLatin1Char(','))));
    }
};

RIDODOR_TEST_MAIN(TestReportsPage)
#include "test_reports_page.moc"
