// Coupons and schedules made, changed and removed in the app against ridodor-devserver: a fresh
// load (a new controller, as after signing in again) shows what was saved.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "store_coupons_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/availability_form.h"
#include "views/components/store_settings/availability_row.h"
#include "views/components/store_settings/coupon_form.h"
#include "views/components/store_settings/coupon_row.h"
#include "views/components/store_settings/coupons_section.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using StoreCouponsFixtures::topDialog;

// Drives the real widgets by clicks and typed text, saves to a running server, then loads again to
// see what it kept. One server process serves both tests, while window and controllers are renewed
// around them. Each test finishes by deleting the record it made, so a name it relies on being
// free is free again.
class TestStoreCouponsDevserver : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared before m_window, so it is destroyed after it.
    DevServerProcess m_server;
    std::unique_ptr<AppWindow> m_window;

    // Waits up to 3 seconds for a form of the given type anywhere under the window's root. Null
    // means it never came, so callers check before using it. It can't tell two forms of one type
    // apart, which is why waitClosed() has to come between dialogs.
    template<typename Form>
    Form *waitForForm()
    {
        QWidget *root = m_window->root.get();
        if (!QTest::qWaitFor([root] { return root->findChild<Form *>() != nullptr; }, 3000))
            return nullptr;
        return root->findChild<Form *>();
    }

    // Closed, and its form gone too, so the next dialog's form is the only one.
    bool waitClosed()
    {
        return QTest::qWaitFor([this] {
            QWidget *root = m_window->root.get();
            return !topDialog(root) && !root->findChild<CouponForm *>() && !root->findChild<AvailabilityForm *>();
        }, 10000);
    }

    // As after signing in again: a new controller, nothing loaded but what the server keeps.
    void freshController()
    {
        // Sections and rows fetched earlier belong to the window replaced here, so callers load
        // the section and look up the row again afterwards.
        ControllersManager::resetAll();
        m_window = std::make_unique<AppWindow>(QSize(1100, 800));
    }

    // Matches the code as shown on screen. Null is a normal answer, used by the tests to show that
    // a coupon is absent.
    static CouponRow *couponRow(CouponsSection *section, const QString &code)
    {
        for (CouponRow *row : section->rows())
            if (row->codeLabel()->text() == code)
                return row;
        return nullptr;
    }

    // The counterpart of couponRow() for schedules, matching the displayed name exactly and giving
    // null when there is none.
    static AvailabilityRow *scheduleRow(AvailabilitiesSection *section, const QString &name)
    {
        for (AvailabilityRow *row : section->rows())
            if (row->nameLabel()->text() == name)
                return row;
        return nullptr;
    }

    CouponsSection *loadCoupons()
    {
        // The fetch runs to its end before the section is built, so callers can read the rows at
        // once without waiting.
        TestTasks::run(CatalogController::instance()->doGetCoupons());
        auto *section = new CouponsSection();
        m_window->navigator->push(section);
        return section;
    }

    AvailabilitiesSection *loadSchedules()
    {
        // As with coupons, the data is there before the section that shows it.
        TestTasks::run(CatalogController::instance()->doGetAvailabilities());
        auto *section = new AvailabilitiesSection();
        m_window->navigator->push(section);
        return section;
    }

private slots:
    void initTestCase()
    {
        // The order counts: the server has to be up before it can give a token or an address, and
        // both have to be in place before a controller sends its first request.
        QVERIFY(m_server.start());
        const QString token = m_server.ownerToken();
        QVERIFY(!token.isEmpty());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        // Signs in without a login request by giving the user the owner's token. It is set on the
        // global directly and not through UserRepository, so nothing is written to storage.
        auto user = std::make_shared<User>(User::fromJson(
            Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"}, {"api_token", token.toStdString()},
                 {"role", "user"}}));
        user->authenticated = true;
        currentUser().setValue(user);
        AppTheme::loadFonts();
        AppTheme::apply(false);
        Timing::setScale(1.0);
    }

    void init() { m_window = std::make_unique<AppWindow>(QSize(1100, 800)); }

    void cleanup()
    {
        // Qt Test calls cleanup after a failed test too, so an overlay or controller left halfway
        // doesn't carry over into the next one.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
    }

    void cleanupTestCase() { currentUser().setValue(nullptr); }

    void couponRoundTrip()
    {
        CouponsSection *section = loadCoupons();
        // The server starts with some coupons. Without this check, the absence tested next could
        // simply mean that nothing had loaded.
        QVERIFY(!section->rows().isEmpty());
        QVERIFY(!couponRow(section, QStringLiteral("NATAL.12")));

        // Create.
        section->createButton()->click();
        CouponForm *form = waitForForm<CouponForm>();
        QVERIFY(form);
        form->codeField()->setText(QStringLiteral("NATAL.12"));
        // The index is looked up by the option's value, so neither the label nor the position in
        // the list matters here.
        form->typeField()->comboBox()->setCurrentIndex(form->typeField()->options().indexOf(QVariant(QStringLiteral("percent"))));
        form->percentField()->setText(QStringLiteral("12"));
        // Amounts are in cents: 1500 shows as "R$ 15,00" in the summary, and the 5000 below as "R$
        // 50,00" in the detail line.
        form->maxDiscountField()->setCents(1500);
        form->minOrderField()->setCents(5000);
        form->endField()->setText(QStringLiteral("31/12/2026"));
        form->limitField()->setText(QStringLiteral("50"));
        form->saveButton()->click();
        QVERIFY(waitClosed());
        // Looked up in the same section, which must have picked up the new coupon without being
        // built again.
        CouponRow *row = couponRow(section, QStringLiteral("NATAL.12"));
        QVERIFY(row);
        QCOMPARE(row->summaryLabel()->text(), QStringLiteral("12% até R$ 15,00"));
        // "1 por cliente" was never set above, so it comes from the form's own starting state.
        // "0/50" is uses against the limit, and the end date appears without its year.
        QCOMPARE(row->detailLabel()->text(), QStringLiteral("mín. R$ 50,00 · 1 por cliente · 0/50 usos · até 31/12"));

        // A code in use: the server's reason, and the dialog keeps what was typed.
        section->createButton()->click();
        form = waitForForm<CouponForm>();
        QVERIFY(form);
        form->codeField()->setText(QStringLiteral("NATAL.12"));
        // The type stays as the form opens with it, so the plain value is filled in and not the
        // percentage.
        form->valueField()->setCents(300);
        form->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] {
            return StoreCouponsFixtures::hasToast(m_window->root.get(), ToastCard::Kind::error,
                                                  QStringLiteral("Já existe um cupom com este código."));
        }, 10000));
        // The toast may show before a dialog that is wrongly closing has gone. The short pause
        // keeps the next check from passing merely because it ran early.
        QTest::qWait(50);
        QVERIFY(topDialog(m_window->root.get()));
        // The form pointer is used again only after the dialog is known to be open.
        QCOMPARE(form->codeField()->text(), QStringLiteral("NATAL.12"));
        // This dialog has to be gone before the edit below, or waitForForm() could return the old
        // form.
        form->cancelButton()->click();
        QVERIFY(waitClosed());

        // Edit: another kind of discount, switched off.
        QTest::mouseClick(couponRow(section, QStringLiteral("NATAL.12")), Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        form = waitForForm<CouponForm>();
        QVERIFY(form);
        form->typeField()->comboBox()->setCurrentIndex(form->typeField()->options().indexOf(QVariant(QStringLiteral("fixed"))));
        form->valueField()->setCents(1000);
        // An emptied date means no end, so "até 31/12" must be missing from the detail line later.
        form->endField()->setText(QString());
        // A new coupon starts active, so one click turns it off.
        form->activeSwitch()->click();
        form->saveButton()->click();
        QVERIFY(waitClosed());

        // From here on the rows show the server's copy and not what the widgets remembered.
        freshController();
        section = loadCoupons();
        row = couponRow(section, QStringLiteral("NATAL.12"));
        QVERIFY(row);
        QCOMPARE(row->summaryLabel()->text(), QStringLiteral("R$ 10,00"));
        QVERIFY(row->offLabel());
        // The minimum, the limit and the one-per-customer rule weren't touched in the edit and
        // must come through it unchanged.
        QCOMPARE(row->detailLabel()->text(), QStringLiteral("mín. R$ 50,00 · 1 por cliente · 0/50 usos"));

        // Delete.
        const auto before = section->rows().size();
        // No dialog is answered here, so the click alone has to lead to the removal. The row
        // pointer isn't used after this.
        row->removeButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return section->rows().size() == before - 1; }, 10000));
        freshController();
        section = loadCoupons();
        // The shorter list proves only what the section shows; absence after a fresh load proves
        // that the server deleted it.
        QVERIFY(!couponRow(section, QStringLiteral("NATAL.12")));
    }

    void scheduleRoundTrip()
    {
        AvailabilitiesSection *section = loadSchedules();
        QVERIFY(!scheduleRow(section, QStringLiteral("Jantar de sexta")));

        section->createButton()->click();
        AvailabilityForm *form = waitForForm<AvailabilityForm>();
        QVERIFY(form);
        form->nameField()->setText(QStringLiteral("Jantar de sexta"));
        // Only the day is opened. The hours 18:00–23:00 expected in the summary are never entered,
        // so they are the editor's own starting hours.
        form->hoursEditor()->setDayOpen(QStringLiteral("friday"), true);
        // The season is switched on before its two dates are filled in.
        form->seasonOnLink()->click();
        form->startField()->setText(QStringLiteral("01/07/2026"));
        form->endField()->setText(QStringLiteral("31/08/2026"));
        form->saveButton()->click();
        QVERIFY(waitClosed());
        AvailabilityRow *row = scheduleRow(section, QStringLiteral("Jantar de sexta"));
        QVERIFY(row);
        // The summary covers days and hours and leaves the season out, so the dates are checked by
        // opening the form again.
        QCOMPARE(row->summaryLabel()->text(), QStringLiteral("sex 18:00–23:00"));

        // Edit: Saturday too, and no season.
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        form = waitForForm<AvailabilityForm>();
        QVERIFY(form);
        // The reopened form must know about the season, and its start date must read as it was
        // typed.
        QVERIFY(form->hasSeason());
        QCOMPARE(form->startField()->text(), QStringLiteral("01/07/2026"));
        form->hoursEditor()->setDayOpen(QStringLiteral("saturday"), true);
        // The date fields aren't emptied by hand: switching the season off must be enough to save
        // the schedule without dates.
        form->seasonOffLink()->click();
        form->saveButton()->click();
        QVERIFY(waitClosed());

        freshController();
        section = loadSchedules();
        row = scheduleRow(section, QStringLiteral("Jantar de sexta"));
        QVERIFY(row);
        // Friday and Saturday are neighbours with equal hours, so they are joined into one range,
        // "sex a sáb", with the hours given once.
        QCOMPARE(row->summaryLabel()->text(), QStringLiteral("sex a sáb 18:00–23:00"));
        // Checked on the loaded data, as the summary wouldn't reveal a leftover date.
        QVERIFY(!row->availability().startDate && !row->availability().endDate);

        // Unused: removed without a question.
        const auto before = section->rows().size();
        row->removeButton()->click();
        // The removal finishes some time after the click, so the test polls for one row fewer than
        // the count taken before it.
        QVERIFY(QTest::qWaitFor([&] { return section->rows().size() == before - 1; }, 10000));
        freshController();
        section = loadSchedules();
        QVERIFY(!scheduleRow(section, QStringLiteral("Jantar de sexta")));
    }
};

RIDODOR_TEST_MAIN(TestStoreCouponsDevserver)
#include "test_store_coupons_devserver.moc"
