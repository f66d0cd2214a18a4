// The coupon list: what a row says, the loading and empty states, removal without a question, and
// the keyboard path into a coupon.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "run_task.h"
#include "store_coupons_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/store_settings/coupon_form.h"
#include "views/components/store_settings/coupon_row.h"
#include "views/components/store_settings/coupons_section.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace StoreCouponsFixtures;

// Drives the real section, rows and form inside an AppWindow, with a fake server answering the
// controller's requests. The server lives for the whole class, while the window and the
// controllers are renewed around each test.
class TestStoreCouponsList : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Declared after the server, so on destruction the window goes first and no widget outlives
    // the server it talks to.
    std::unique_ptr<AppWindow> m_window;

    // Loads the given answer to the end before the section is built, so the section starts with
    // its rows in place. The server is cleared last, to keep this loading request apart from those
    // the test causes. The new section is handed to the navigator and not deleted here.
    CouponsSection *openSection(const QByteArray &coupons)
    {
        m_server.onJson("GET", "/api/catalog/coupons", 200, coupons);
        TestTasks::run(CatalogController::instance()->doGetCoupons());
        auto *section = new CouponsSection();
        m_window->navigator->push(section);
        m_server.clear();
        return section;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The URL can be asked for only after the server has started. The variable stays set for
        // the rest of the process.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        Timing::setScale(1.0);
        m_server.reset();
        m_window = std::make_unique<AppWindow>(QSize(1000, 760));
    }

    void cleanup()
    {
        // The window goes before the controllers are reset, so no section is still on screen to
        // react to the reset.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
    }

    void rowTexts_data()
    {
        QTest::addColumn<QByteArray>("coupon");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("detail");  // empty: no detail line
        QTest::addColumn<QString>("results"); // empty: no results line
        QTest::addColumn<QString>("returned");
        QTest::addColumn<bool>("returnedGreen");

        // Amounts are in cents: 2000 gives "R$ 20,00" and 4550 gives "R$ 45,50". The detail line
        // joins the conditions in a fixed order, with uses over the limit as 3/100 and the end
        // date as day and month. Counts of one take the singular, as in "1 cliente novo" and "1
        // voltou".
        QTest::newRow("capped percent, every condition, used")
            << QByteArray(R"({"id":7,"code":"BEMVINDO15","type":"percent","percent":15,"max_discount_cents":2000,
                 "min_order_cents":4000,"first_order_only":true,"once_per_customer":true,"max_uses":100,"uses":3,
                 "ends_at":"2026-12-31T23:59:00-03:00","active":true,
                 "report":{"usos":3,"desconto_cents":4550,"receita_cents":31090,"novos":1,"voltaram":1}})")
            << "15% até R$ 20,00" << false << "mín. R$ 40,00 · 1ª compra · 1 por cliente · 3/100 usos · até 31/12"
            << "3 usos · R$ 45,50 em desconto · R$ 310,90 em vendas · 1 cliente novo" << "1 voltou depois" << true;
        // Without max_uses the use count stays out of the detail line, which leaves that line
        // empty. Zero new customers are left out of the results, but zero returning ones are still
        // shown, just not in green.
        QTest::newRow("fixed, off, used once, nobody came back")
            << QByteArray(R"({"id":8,"code":"MARTA5","type":"fixed","value_cents":500,"active":false,"uses":1,
                 "report":{"usos":1,"desconto_cents":500,"receita_cents":4200,"novos":0,"voltaram":0}})")
            << "R$ 5,00" << true << "" << "1 uso · R$ 5,00 em desconto · R$ 42,00 em vendas" << "0 voltaram depois" << false;
        // A minimum of 0 counts as no minimum, so there is no detail line. Without a report both
        // the results and the badge are absent.
        QTest::newRow("free delivery, minimum 0, no report")
            << QByteArray(R"({"id":9,"code":"FRETEGRATIS","type":"free_delivery","min_order_cents":0,"active":true})")
            << "Frete grátis" << false << "" << "" << "" << false;
        // Without a cap the summary is the bare percentage. Large amounts get no thousands
        // separator: 123456 cents read "R$ 1234,56".
        QTest::newRow("percent without cap, many results")
            << QByteArray(R"({"id":10,"code":"VERAO20","type":"percent","percent":20,"active":true,"uses":40,
                 "report":{"usos":40,"desconto_cents":123456,"receita_cents":9900000,"novos":2,"voltaram":4}})")
            << "20%" << false << "" << "40 usos · R$ 1234,56 em desconto · R$ 99000,00 em vendas · 2 clientes novos"
            << "4 voltaram depois" << true;
        // A missing value is shown as zero instead of hiding the summary. An end date without a
        // time is accepted too: 2027-01-05 gives "até 05/01", with no shift to another day.
        QTest::newRow("fixed without value, end date only")
            << QByteArray(R"({"id":11,"code":"X","type":"fixed","active":true,"ends_at":"2027-01-05"})")
            << "R$ 0,00" << false << "até 05/01" << "" << "" << false;
    }
    void rowTexts()
    {
        QFETCH(QByteArray, coupon);
        QFETCH(QString, summary);
        QFETCH(bool, off);
        QFETCH(QString, detail);
        QFETCH(QString, results);
        QFETCH(QString, returned);
        QFETCH(bool, returnedGreen);
        // The row's coupon is spliced into a full list answer, so it passes through the controller
        // like any other instead of being given to a row directly.
        CouponsSection *section = openSection("{\"coupons\":[" + coupon + "],\"available_types\":" + kTypes + "}");
        QCOMPARE(section->rows().size(), 1);
        CouponRow *row = section->rows().first();
        QCOMPARE(row->summaryLabel()->text(), summary);
        // Optional parts of a row are null pointers when they don't apply, not hidden or blank
        // widgets.
        QCOMPARE(row->offLabel() != nullptr, off);
        if (off)
            QCOMPARE(row->offLabel()->text(), QStringLiteral("desligado"));
        // A missing label is read as an empty string, which is how the table writes "not shown".
        QCOMPARE(row->detailLabel() ? row->detailLabel()->text() : QString(), detail);
        QCOMPARE(row->resultsLabel() ? row->resultsLabel()->text() : QString(), results);
        QCOMPARE(row->returnedBadge() ? row->returnedBadge()->text() : QString(), returned);
        // Rows without a badge have no colour to check, so their returnedGreen value is not used.
        if (row->returnedBadge())
            QCOMPARE(row->returnedBadge()->property("positive").toBool(), returnedGreen);
    }

    void orderAndStates()
    {
        // Loading with nothing loaded yet.
        m_server.on("GET", "/api/catalog/coupons", {200, kCoupons, "application/json", false, -1, 400});
        auto *section = new CouponsSection();
        m_window->navigator->push(section);
        // Before a load has begun the section already carries the empty text; the loading text
        // replaces it once a request is running.
        QCOMPARE(section->stateLabel()->text(), QStringLiteral("Nenhum cupom criado."));
        // Detached, because TestTasks::run would come back only with the list loaded and the
        // loading state could not be seen.
        runDetached(CatalogController::instance()->doGetCoupons(), QStringLiteral("teste"));
        // isVisibleTo asks whether the label would show if the section did, so the answer doesn't
        // depend on the window being on screen.
        QVERIFY(section->stateLabel()->isVisibleTo(section));
        QCOMPARE(section->stateLabel()->text(), QStringLiteral("Carregando…"));
        QVERIFY(QTest::qWaitFor([&] { return section->rows().size() == 3; }, 5000));
        QVERIFY(!section->stateLabel()->isVisibleTo(section));
        QStringList codes;
        for (CouponRow *row : section->rows())
            codes << row->codeLabel()->text();
        QCOMPARE(codes, (QStringList{"BEMVINDO15", "MARTA5", "FRETEGRATIS"}));

        // A reload keeps the rows on screen until the new list is in.
        runDetached(CatalogController::instance()->doGetCoupons(), QStringLiteral("teste"));
        // Checked with no event loop turn in between: the loading flag must be up by the time
        // runDetached returns.
        QVERIFY(CatalogController::instance()->loadingCoupons());
        QCOMPARE(section->rows().size(), 3);
        QVERIFY(QTest::qWaitFor([] { return !CatalogController::instance()->loadingCoupons(); }, 5000));

        m_server.reset();
        m_server.onJson("GET", "/api/catalog/coupons", 200, kNoCoupons);
        TestTasks::run(CatalogController::instance()->doGetCoupons());
        // Lets the event loop run briefly, so that updates queued by the finished load reach the
        // widgets before the rows are counted.
        QTest::qWait(20);
        QCOMPARE(section->rows().size(), 0);
        QVERIFY(section->stateLabel()->isVisibleTo(section));
        QCOMPARE(section->stateLabel()->text(), QStringLiteral("Nenhum cupom criado."));
    }

    // "Remover" asks nothing and removes at once; a second press while it runs sends nothing more.
    void removeAsksNothing()
    {
        CouponsSection *section = openSection(kCoupons);
        m_server.reset();
        m_server.on("DELETE", "/api/catalog/coupons/8", {200, "{}", "application/json", false, -1, 300});
        // The new list holds coupon 7 alone, although just coupon 8 is removed. Going from three
        // rows to one shows that the section takes the server's list after a removal and doesn't
        // merely drop the row it had.
        m_server.onJson("GET", "/api/catalog/coupons", 200,
                        "{\"coupons\":[{\"id\":7,\"code\":\"BEMVINDO15\",\"type\":\"percent\",\"percent\":15}],"
                        "\"available_types\":" + kTypes + "}");
        CouponRow *row = section->rows().at(1);
        QCOMPARE(row->codeLabel()->text(), QStringLiteral("MARTA5"));
        row->removeButton()->click();
        // The button has to be disabled within the click itself, before the answer arrives. The
        // second click() then does nothing, since Qt ignores it on a disabled button.
        QVERIFY(!row->removeButton()->isEnabled());
        row->removeButton()->click();
        QVERIFY(!topDialog(m_window->root.get()));
        QVERIFY(QTest::qWaitFor([&] { return section->rows().size() == 1; }, 5000));
        // Exactly one DELETE and then one reload: the order matters, because a GET sent first
        // could bring the removed coupon back.
        QCOMPARE(calls(m_server), (QStringList{"DELETE /api/catalog/coupons/8", "GET /api/catalog/coupons"}));
        QVERIFY(hasToast(m_window->root.get(), ToastCard::Kind::success, QStringLiteral("Cupom removido")));
    }

    // A refused removal leaves the row and lets the operator try again.
    void refusedRemovalKeepsTheRow()
    {
        CouponsSection *section = openSection(kCoupons);
        // The server's own message must reach the toast unchanged.
        m_server.onJson("DELETE", "/api/catalog/coupons/9", 422, R"({"message":"Cupom em uso por um pedido aberto."})");
        CouponRow *row = section->rows().at(2);
        row->removeButton()->click();
        QVERIFY(QTest::qWaitFor([&] {
            return hasToast(m_window->root.get(), ToastCard::Kind::error, QStringLiteral("Cupom em uso por um pedido aberto."));
        }, 5000));
        QCOMPARE(section->rows().size(), 3);
        // The row is looked up again on each try instead of through the earlier pointer, so the
        // check holds even if the list was rebuilt meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return section->rows().at(2)->removeButton()->isEnabled(); }, 2000));
    }

    // Tab reaches the rows in order; Enter opens the coupon, Escape closes it and the keyboard is back.
    void keyboardOpensACoupon()
    {
        CouponsSection *section = openSection(kCoupons);
        // A widget reports focus only in the active window, so the focus checks below depend on
        // this.
        QVERIFY(m_window->activate());
        CouponRow *second = section->rows().at(1);
        second->setFocus(Qt::TabFocusReason);
        QVERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return m_window->root->findChild<CouponForm *>() != nullptr; }, 3000));
        CouponForm *form = m_window->root->findChild<CouponForm *>();
        // The second row was chosen so that opening the wrong coupon, such as the first, would be
        // noticed.
        QCOMPARE(form->codeField()->text(), QStringLiteral("MARTA5"));
        // The form must put the keyboard in the code field by itself. If it doesn't, the message
        // names the widget that has the focus instead.
        QVERIFY2(QTest::qWaitFor([&] { return form->codeField()->lineEdit()->hasFocus(); }, 2000),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + QLatin1Char('/')
                                                              + QApplication::focusWidget()->metaObject()->className()
                                                        : QStringLiteral("none")));
        // Sent to the focused widget, as a real key press would be, so Escape has to work from
        // inside the field. The check above ensures that there is one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 3000));
        // Focus must return to the row that opened the form, not to the start of the list.
        QVERIFY(QTest::qWaitFor([&] { return section->rows().at(1)->hasFocus(); }, 2000));
        // From a row, Tab goes to that row's own remove button, so removal can be reached without
        // a mouse.
        QTest::keyClick(section->rows().at(1), Qt::Key_Tab);
        QVERIFY(section->rows().at(1)->removeButton()->hasFocus());
    }
};

RIDODOR_TEST_MAIN(TestStoreCouponsList)
#include "test_store_coupons_list.moc"
