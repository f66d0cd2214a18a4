// "Minha loja" against a real ridodor-devserver: what a section saves is what the page shows
// after it is opened again from nothing (a new controller, a new load).
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "store_settings_fixtures.h"
#include "devserver_process.h"
#include "helpers/loading_overlay.h"
#include "models/user.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/delivery_section.h"
#include "views/components/store_settings/distance_band_row.h"
#include "views/components/store_settings/identity_section.h"
#include "views/components/store_settings/neighborhood_row.h"
#include "views/components/store_settings/notice_section.h"
#include "views/components/store_settings/payment_section.h"
#include "views/components/store_settings/pickup_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/screens/store_settings/store_settings_screen.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

// Runs a data row as one round trip: openFresh() shows a section, the row's change edits the form,
// the save button sends it, and a second openFresh() loads it back for the row's check. The server
// is started once and not reset between rows, so a row may find what an earlier one saved; edits
// that click a switch therefore look at its state first. The signed-in user and the backend
// address are process-wide and are set before the first page is opened.
class TestStoreSettingsE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    std::unique_ptr<AppWindow> m_window;

    // A fresh page, as after a restart: nothing held, a new controller, a new load.
    StoreSettingsScreen *openFresh(SecaoDaLoja section)
    {
        // The window goes first, so its widgets are destroyed while the controllers and the held
        // records still exist.
        m_window.reset();
        ControllersManager::resetAll();
        // The wait below ends as soon as storeSettings() holds a value. A record left by the last
        // page would end it at once, and the check would read memory instead of the server.
        clearCatalogState();
        m_window = std::make_unique<AppWindow>(QSize(1280, 900));
        auto *page = new StoreSettingsScreen(nullptr, true);
        m_window->navigator->push(page);
        // QVERIFY can't be used in a function that returns a value, so a load that takes over ten
        // seconds gives back null and the caller verifies the pointer.
        if (!QTest::qWaitFor([] { return storeSettings().value().has_value(); }, 10000))
            return nullptr;
        // Selecting comes after the load. The page is returned only when its form is the one for
        // this section, so callers use page->form() without a check of their own.
        page->select(section);
        return page->form() && page->form()->sectionKind() == section ? page : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The server has to be running before its address and the owner's token are asked for.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
        const QString token = m_server.ownerToken();
        QVERIFY(!token.isEmpty());
        auto user = std::make_shared<User>(User::fromJson(Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"},
                                                               {"api_token", token.toStdString()}, {"role", "user"}}));
        // No sign-in is run here, so the user is marked as authenticated by hand before being
        // published.
        user->authenticated = true;
        currentUser().setValue(user);
    }

    // The user is cleared last, after the window and the controllers that could still read it are
    // gone.
    void cleanupTestCase()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    // Change a section, save, open the page again from nothing: the change is there.
    void keptAfterARestart_data()
    {
        QTest::addColumn<SecaoDaLoja>("section");
        // The lambdas are wrapped in StoreEdit because QTestData's << goes by the type it is
        // given: a bare lambda would not match the column.
        QTest::addColumn<StoreEdit>("change");
        QTest::addColumn<StoreEdit>("check");
        QTest::newRow("the delivery fee of a district")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   MoneyField *fee = f->sectionAs<DeliverySection>()->neighborhoodRows().first()->feeField();
                   fee->setText(QStringLiteral("R$ 12,34"));
               })
            << StoreEdit([](StoreForm *f) {
                   // Compared in cents, not as text: "R$ 12,34" must come back as 1234.
                   QCOMPARE(f->sectionAs<DeliverySection>()->neighborhoodRows().first()->feeField()->cents(), 1234);
               });
        QTest::newRow("a band by distance and the times")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   // The new band is reached as the last row, here and in the check, so it must
                   // also come back in last place.
                   delivery->addBand();
                   delivery->bandRows().last()->findChild<CustomTextField *>(QStringLiteral("bandDistance"))->setText(QStringLiteral("12,5"));
                   delivery->preparationField()->setText(QStringLiteral("42"));
               })
            << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   // Typed with a comma, shown with a point after the load: "12,5" comes back as
                   // "12.5".
                   QCOMPARE(delivery->bandRows().last()->findChild<CustomTextField *>(QStringLiteral("bandDistance"))->text(),
                            QStringLiteral("12.5"));
                   QCOMPARE(delivery->preparationField()->text(), QStringLiteral("42"));
               });
        QTest::newRow("the store's name and phone")
            << SecaoDaLoja::identidade << StoreEdit([](StoreForm *f) {
                   auto *identity = f->sectionAs<IdentitySection>();
                   identity->nameField()->setText(QStringLiteral("Cantina da Marta e Filhos"));
                   // Ten bare digits go in and the check expects the mask: 31 in brackets, then
                   // 3333-4444.
                   identity->phoneField()->setText(QStringLiteral("3133334444"));
               })
            << StoreEdit([](StoreForm *f) {
                   auto *identity = f->sectionAs<IdentitySection>();
                   QCOMPARE(identity->nameField()->text(), QStringLiteral("Cantina da Marta e Filhos"));
                   QCOMPARE(identity->phoneField()->text(), QStringLiteral("(31) 3333-4444"));
               });
        QTest::newRow("pickup off")
            << SecaoDaLoja::retirada << StoreEdit([](StoreForm *f) {
                   auto *pickup = f->sectionAs<PickupSection>();
                   // Ends switched off from either start: off goes on and off again, on goes
                   // straight off. The form is thus touched even when the stored value was already
                   // off.
                   if (!pickup->enabledSwitch()->isChecked())
                       pickup->enabledSwitch()->click();
                   pickup->enabledSwitch()->click();
               })
            << StoreEdit([](StoreForm *f) { QVERIFY(!f->sectionAs<PickupSection>()->enabledSwitch()->isChecked()); });
        QTest::newRow("a Pix key")
            << SecaoDaLoja::pagamento << StoreEdit([](StoreForm *f) {
                   auto *payment = f->sectionAs<PaymentSection>();
                   // A click toggles, so it is made only when Pix is off; otherwise it would
                   // switch off a method already on.
                   if (!payment->switchFor(QStringLiteral("pix_key"))->isChecked())
                       payment->switchFor(QStringLiteral("pix_key"))->click();
                   payment->pixKeyField()->setText(QStringLiteral("pix@cantina.com.br"));
               })
            << StoreEdit([](StoreForm *f) {
                   QCOMPARE(f->sectionAs<PaymentSection>()->pixKeyField()->text(), QStringLiteral("pix@cantina.com.br"));
               });
        // The end comes back at the hour it was given, on the store's clock.
        QTest::newRow("a notice with its end")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
                   auto *notice = f->sectionAs<NoticeSection>();
                   notice->noticeField()->setText(QStringLiteral("Feijoada no sábado"));
                   if (!notice->expirySwitch()->isChecked())
                       notice->expirySwitch()->click();
                   // The clock is not pinned in this test, so the date is far ahead and the end
                   // stays in the future whatever day the test runs.
                   notice->dateField()->setText(QStringLiteral("31/12/2099"));
                   notice->timeField()->setText(QStringLiteral("21:45"));
               })
            << StoreEdit([](StoreForm *f) {
                   auto *notice = f->sectionAs<NoticeSection>();
                   QCOMPARE(notice->noticeField()->text(), QStringLiteral("Feijoada no sábado"));
                   QVERIFY(notice->expirySwitch()->isChecked());
                   QCOMPARE(notice->dateField()->text(), QStringLiteral("31/12/2099"));
                   QCOMPARE(notice->timeField()->text(), QStringLiteral("21:45"));
               });
    }
    void keptAfterARestart()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(StoreEdit, change);
        QFETCH(StoreEdit, check);
        StoreSettingsScreen *page = openFresh(section);
        QVERIFY(page);
        change(page->form());
        // A QPointer turns null when its object is destroyed. It is taken before the click, while
        // the form is surely the edited one.
        QPointer<StoreForm> before = page->form();
        before->saveButton()->click();
        // The saved record replaces the form; a refusal would leave this one standing.
        QVERIFY(QTest::qWaitFor([&] { return !before; }, 10000));

        // The second opening destroys the window of the first, so the old page pointer must be
        // replaced and not used again.
        page = openFresh(section);
        QVERIFY(page);
        // Kept as the last step: a failing QCOMPARE inside the lambda records the failure but
        // returns only from the lambda, not from this method.
        check(page->form());
    }
};

RIDODOR_TEST_MAIN(TestStoreSettingsE2e)
#include "test_store_settings_e2e.moc"
