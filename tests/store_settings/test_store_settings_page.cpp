// The "Minha loja" page against the fake server: the list and its steps, the 900-point layout,
// each section's saved body, the checks that stop a save, the link change, the pictures and what
// a refusal or a saved record does to the form.
#include "test_registry.h"
#include "../catalog_service/multipart_form.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_dialog.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "store_settings_fixtures.h"
#include "test_env.h"
#include "views/components/catalog_inputs/address_picker.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/choice_chips.h"
#include "views/components/store_settings/area_details_line.h"
#include "views/components/store_settings/delivery_section.h"
#include "views/components/store_settings/delivery_status_banner.h"
#include "views/components/store_settings/distance_band_row.h"
#include "views/components/store_settings/identity_section.h"
#include "views/components/store_settings/location_section.h"
#include "views/components/store_settings/neighborhood_row.h"
#include "views/components/store_settings/notice_section.h"
#include "views/components/store_settings/payment_section.h"
#include "views/components/store_settings/pickup_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/components/store_settings/store_picture_picker.h"
#include "views/components/store_settings/store_section_info.h"
#include "views/screens/store_settings/store_section_item.h"
#include "views/screens/store_settings/store_section_list.h"
#include "views/screens/store_settings/store_settings_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace StoreSettingsFixtures;

namespace {

Json storeJson(const QByteArray &bytes) { return Json::parse(bytes.toStdString()); }

QByteArray storeBytes(const Json &json) { return QByteArray::fromStdString(json.dump()); }

// Gives the error texts now shown under `root`. savedBody() prints them when no body arrives, so a
// save stopped by a check tells which one stopped it.
QStringList storeErrors(QWidget *root)
{
    QStringList out;
    for (FormField *field : root->findChildren<FormField *>())
        if (field->hasError())
            out << field->errorText();
    return out;
}

// Types as a hand does, so the fields' own edit signals run.
void storeType(CustomTextField *field, const QString &text)
{
    // A multi-line field has a text edit, a one-line field a line edit. Either is emptied by
    // select-all and Backspace before typing, so an empty `text` just clears the field.
    if (QPlainTextEdit *lines = field->textEdit()) {
        lines->selectAll();
        QTest::keyClick(lines, Qt::Key_Backspace);
        QTest::keyClicks(lines, text);
        return;
    }
    // Typed rather than set, because QLineEdit sends textEdited for keystrokes and not for
    // setText().
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

// Every key of a body with its path, in the order written.
QStringList storeKeyOrder(const Json &json, const QString &path = {})
{
    // A parent comes before its children, and an array index shows up only inside the paths: {"a":
    // {"b": 1}, "c": [{"d": 2}]} gives /a, /a/b, /c, /c/0/d. Plain values add nothing, so two
    // bodies with other values but the same key order give equal lists.
    QStringList out;
    if (json.is_object()) {
        for (const auto &[key, value] : json.items()) {
            const QString here = path + QLatin1Char('/') + QString::fromStdString(key);
            out << here << storeKeyOrder(value, here);
        }
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i)
            out << storeKeyOrder(json[i], path + QStringLiteral("/%1").arg(i));
    }
    return out;
}
} // namespace


// Drives the real page in a window and looks at it from two sides: what the widgets show, and what
// the fake server receives. openPage() serves a store record and waits for it to be loaded;
// saveAndRead() presses save and returns the body sent. init() and cleanup() give a row fresh
// routes, a pinned clock and empty global state, so rows don't depend on one another.
class TestStoreSettingsPage : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;

    // Takes the store record to serve, so a test can change a part of the fixture, and the
    // window's size, so the narrow layout can be tested. Gives back null if the record has not
    // arrived in ten seconds.
    StoreSettingsScreen *openPage(const QByteArray &store = kStore, QSize size = QSize(1280, 900))
    {
        // Registered before the page is made, because the page asks for the store as it opens.
        m_server.onJson("GET", "/api/catalog/store", 200, store);
        m_window = std::make_unique<AppWindow>(size);
        auto *page = new StoreSettingsScreen(nullptr, true);
        m_window->navigator->push(page);
        if (!QTest::qWaitFor([] { return storeSettings().value().has_value(); }, 10000))
            return nullptr;
        // The record may be there before the page has reacted to it. A short turn of the event
        // loop lets it do so, since callers read the form and the list straight away.
        QTest::qWait(20);
        return page;
    }

    // Saves the form that is shown and gives back the body that reached the server.
    std::optional<Json> saveAndRead(StoreSettingsScreen *page)
    {
        // Loading and saving use the same path. The log is emptied before the click so that
        // first() can't return the GET that opened the page.
        m_server.clear();
        page->form()->saveButton()->click();
        // A save stopped by the form's own checks sends nothing; the wait then runs out and the
        // caller gets no body.
        if (!QTest::qWaitFor([&] { return !m_server.requestsTo(QStringLiteral("/api/catalog/store")).isEmpty(); }, 10000))
            return std::nullopt;
        const auto request = m_server.requestsTo(QStringLiteral("/api/catalog/store")).first();
        // The path alone does not tell a save from a load, so anything but a POST counts as no
        // save.
        if (request.method != "POST")
            return std::nullopt;
        return Json::parse(request.body.toStdString());
    }

private slots:
    void initTestCase()
    {
        // The notice's end carries an offset of its own: a clock on another zone must not move it.
        qputenv("TZ", "UTC");
        // Makes the C library take up the zone just set in the environment; it has to come before
        // any local time is worked out.
        tzset();
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        m_server.reset();
        // With today held at 15 December 2026, the notice ends used below, 24 and 31 December,
        // stay in the future on whatever day the tests run. The time has no zone of its own, so it
        // is read in the zone set in initTestCase().
        AppClock::pin(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // The answer is the fixture whatever was sent, so a test of a save must look at the
        // request and not at the form that follows it.
        m_server.onJson("POST", "/api/catalog/store", 200, kStore);
    }

    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        // The pinned time belongs to the process, not to this class, so it is released after every
        // test.
        AppClock::unpin();
    }

    // From 900 points the list and the section stand side by side, identity first; narrower the
    // list fills the page until a section is chosen, and "Voltar para a lista" brings it back.
    void layoutFollowsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("1280") << 1280 << true;
        // 900 and 899 lie on the two sides of the limit, so a comparison that is off by one fails
        // one of them.
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
        QTest::newRow("600") << 600 << false;
    }
    void layoutFollowsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        StoreSettingsScreen *page = openPage(kStore, QSize(width, 800));
        QVERIFY(page);
        QCOMPARE(page->isWide(), wide);
        // True at both widths as the page opens: the list is shown and there is nothing to go back
        // from. isVisibleTo(page) also counts hidden parents inside the page.
        QVERIFY(page->sectionList()->isVisibleTo(page));
        QVERIFY(!page->backRow()->isVisibleTo(page));
        if (wide) {
            QVERIFY(page->form() && page->form()->isVisibleTo(page));
            // A wide page opens a section without being asked, and the list marks the same one; a
            // narrow page has none marked until the user chooses.
            QCOMPARE(page->form()->sectionKind(), SecaoDaLoja::identidade);
            QVERIFY(page->sectionList()->item(SecaoDaLoja::identidade)->isSelected());
        } else {
            QVERIFY(!page->contentScroll()->isVisibleTo(page));
            QVERIFY(!page->sectionList()->item(SecaoDaLoja::identidade)->isSelected());
        }

        page->sectionList()->item(SecaoDaLoja::entrega)->click();
        QCOMPARE(page->form()->sectionKind(), SecaoDaLoja::entrega);
        QVERIFY(page->form()->isVisibleTo(page));
        QCOMPARE(page->form()->saveButton()->text(), QStringLiteral("Salvar entrega"));
        // After a choice the two layouts part: side by side the list stays and no back row is
        // needed, while on a narrow page the list gives way to the section and the back row
        // appears.
        QCOMPARE(page->sectionList()->isVisibleTo(page), wide);
        QCOMPARE(page->backRow()->isVisibleTo(page), !wide);
        if (wide)
            return;
        QCOMPARE(page->backTitle()->text(), QStringLiteral("Entrega"));
        page->backButton()->click();
        // Going back drops the choice itself, not only the view of it.
        QVERIFY(!page->selected());
        QVERIFY(page->sectionList()->isVisibleTo(page));
        QVERIFY(!page->contentScroll()->isVisibleTo(page));
    }

    // Widening past 900 shows the chosen section beside the list without losing the choice.
    void wideningKeepsTheChoice()
    {
        StoreSettingsScreen *page = openPage(kStore, QSize(700, 800));
        QVERIFY(page);
        page->select(SecaoDaLoja::pagamento);
        // Goes from 700 to 1200 and so crosses the limit. The resize may reach the page a little
        // later, hence the retrying check after it.
        m_window->root->resize(1200, 800);
        QTRY_VERIFY(page->isWide());
        QVERIFY(page->sectionList()->isVisibleTo(page));
        // Identity is what a wide page opens by default, so finding payment here shows that the
        // earlier choice won.
        QCOMPARE(page->form()->sectionKind(), SecaoDaLoja::pagamento);
        QVERIFY(page->sectionList()->item(SecaoDaLoja::pagamento)->isSelected());
    }

    void stepsTextAndDots_data()
    {
        QTest::addColumn<QByteArray>("activation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("dotted");
        // A store without a checklist is sent as JSON null and must read the same as one whose
        // steps are all done.
        QTest::newRow("no checklist") << QByteArray("null") << QStringLiteral("Tudo configurado. O cardápio está no ar.") << QStringList{};
        QTest::newRow("all done")
            << QByteArray("{\"published\": true, \"steps\": [{\"key\": \"link\", \"label\": \"L\", \"done\": true}]}")
            << QStringLiteral("Tudo configurado. O cardápio está no ar.") << QStringList{};
        // One of two steps is open, so the text counts 1. The key "link" puts its dot on identity,
        // and the finished "pagamento" step puts none on payment.
        QTest::newRow("one left")
            << QByteArray("{\"steps\": [{\"key\": \"link\", \"label\": \"L\", \"done\": false}, {\"key\": \"pagamento\", \"label\": \"P\", \"done\": true}]}")
            << QStringLiteral("Faltam 1 passo para o cardápio ir ao ar.") << QStringList{QStringLiteral("identidade")};
        // A step without "done" counts as open, so the text says 3. Only two dots follow:
        // "endereco" marks location and "horario" marks delivery, while "cardapio" belongs to none
        // of these sections and is counted in the text alone.
        QTest::newRow("three, one of delivery's")
            << QByteArray("{\"steps\": [{\"key\": \"endereco\", \"label\": \"E\"}, {\"key\": \"horario\", \"label\": \"H\"},"
                          " {\"key\": \"cardapio\", \"label\": \"C\"}]}")
            << QStringLiteral("Faltam 3 passos para o cardápio ir ao ar.")
            << QStringList{QStringLiteral("local"), QStringLiteral("entrega")};
    }
    void stepsTextAndDots()
    {
        QFETCH(QByteArray, activation);
        QFETCH(QString, text);
        QFETCH(QStringList, dotted);
        Json store = storeJson(kStore);
        // Parsed before it is put in, so that "null" becomes a JSON null and not a string of four
        // letters.
        store["activation"] = Json::parse(activation.toStdString());
        StoreSettingsScreen *page = openPage(storeBytes(store));
        QVERIFY(page);
        QCOMPARE(page->sectionList()->stepsText()->text(), text);
        for (StoreSectionItem *item : page->sectionList()->items()) {
            const QString key = StoreSectionInfo::of(item->section()).key;
            // The item's state and the dot on screen are checked apart, so a right state with a
            // dot that was not redrawn still fails. The key in the message tells which section it
            // was.
            QVERIFY2(item->isPending() == dotted.contains(key), qPrintable(key));
            QCOMPARE(item->dot()->isVisibleTo(item), dotted.contains(key));
        }
    }

    // Each section saves its own keys, in the backend's order, from what is on screen.
    void savedBody_data()
    {
        QTest::addColumn<SecaoDaLoja>("section");
        QTest::addColumn<StoreEdit>("edit");
        QTest::addColumn<QByteArray>("expected");

        // The typed name has two spaces on both sides and is saved without them. The link goes
        // along although nobody touched it, as do the other fields of the section.
        QTest::newRow("identity, the link unchanged")
            << SecaoDaLoja::identidade
            << StoreEdit([](StoreForm *f) { storeType(f->sectionAs<IdentitySection>()->nameField(), QStringLiteral("  Bella Vista  ")); })
            << QByteArray("{\"name\": \"Bella Vista\", \"slug\": \"bella\", \"description\": \"Forno a lenha\", \"brand_color\": \"#0F766E\", \"phone\": \"(19) 3333-4444\", \"whatsapp\": \"(19) 99999-8888\"}");
        QTest::newRow("identity, default colour and no phone")
            << SecaoDaLoja::identidade << StoreEdit([](StoreForm *f) {
                   auto *identity = f->sectionAs<IdentitySection>();
                   // The two kinds of empty differ here: the default colour is saved as null, an
                   // emptied phone as an empty string.
                   identity->colorField()->defaultSwatch()->click();
                   storeType(identity->phoneField(), QString());
               })
            << QByteArray("{\"name\": \"Pizzaria Bella\", \"slug\": \"bella\", \"description\": \"Forno a lenha\", \"brand_color\": null, \"phone\": \"\", \"whatsapp\": \"(19) 99999-8888\"}");
        // Saving without an edit must send back the loaded point and address; leaving them out or
        // sending null would lose the store's place on the map.
        QTest::newRow("location, nothing picked")
            << SecaoDaLoja::local << StoreEdit([](StoreForm *) {})
            << QByteArray("{\"timezone\": \"America/Sao_Paulo\", \"latitude\": -23.5, \"longitude\": -46.6, \"formatted_address\": \"Rua A, 10 - Centro, Campinas - SP\"}");
        // Edited and typed back as it was: the street is the saved one, and so is its point.
        QTest::newRow("location, the street typed back and another zone")
            << SecaoDaLoja::local << StoreEdit([](StoreForm *f) {
                   auto *location = f->sectionAs<LocationSection>();
                   QLineEdit *street = location->addressPicker()->searchField()->lineEdit();
                   // Puts the cursor at the end without selecting, so that the typing adds to the
                   // street instead of replacing it.
                   street->end(false);
                   QTest::keyClicks(street, QStringLiteral(" fundos"));
                   // Seven presses for the seven characters of " fundos", the space included,
                   // which leaves the text exactly as loaded.
                   for (int i = 0; i < 7; ++i)
                       QTest::keyClick(street, Qt::Key_Backspace);
                   location->timezoneSelect()->setValue(QStringLiteral("America/Manaus"));
               })
            << QByteArray("{\"timezone\": \"America/Manaus\", \"latitude\": -23.5, \"longitude\": -46.6, \"formatted_address\": \"Rua A, 10 - Centro, Campinas - SP\"}");
        // Emptied on purpose: the address goes, point and text.
        QTest::newRow("location, the street emptied")
            << SecaoDaLoja::local << StoreEdit([](StoreForm *f) {
                   QLineEdit *street = f->sectionAs<LocationSection>()->addressPicker()->searchField()->lineEdit();
                   street->selectAll();
                   // Only the address is cleared: latitude, longitude and text become null
                   // together, and the time zone keeps its value.
                   QTest::keyClick(street, Qt::Key_Backspace);
               })
            << QByteArray("{\"timezone\": \"America/Sao_Paulo\", \"latitude\": null, \"longitude\": null, \"formatted_address\": null}");
        // Opens the expected body of the delivery rows, none of which edits the hours. It comes
        // first there because the order of keys is compared too.
        const QByteArray hours = "\"hours\": [{\"day_of_week\": \"monday\", \"start_time\": \"18:00\", \"end_time\": \"23:00\"}]";
        // "R$ 8,00" is saved as 800 cents. The band by distance is sent as well although the store
        // charges by district, so a change of mode does not lose the areas of the other kind.
        // Outside courier mode the extra fee is 0.
        QTest::newRow("delivery by district: no courier fee, both kinds of area")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   delivery->neighborhoodRows().first()->feeField()->setText(QStringLiteral("R$ 8,00"));
               })
            << QByteArray("{" + hours + ", \"delivery_fee_mode\": \"neighborhood\", \"min_order_cents\": 2000, \"preparation_minutes\": 20, \"delivery_minutes\": 30, \"accepts_scheduling\": true, \"courier_extra_fee_cents\": 0, \"delivery_areas\": [ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 800, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}]}");
        // Each area's own minimum order and time, and whether it is served; emptied, they go
        // back to the store's (null).
        QTest::newRow("delivery: a district's own minimum, time and pause; a band's emptied")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   AreaDetailsLine *district = delivery->neighborhoodRows().first()->details();
                   // Typed into a money field, bare digits are cents: 2500 stands for R$ 25,00 and
                   // is saved as 2500.
                   storeType(district->minOrderField(), QStringLiteral("2500"));
                   storeType(district->minutesField(), QStringLiteral("45"));
                   district->activeSwitch()->click();
                   AreaDetailsLine *band = delivery->bandRows().first()->details();
                   // The band was loaded with 3000 cents and 40 minutes. Cleared fields must be
                   // saved as null and not as 0, which would be a value of its own.
                   storeType(band->minOrderField(), QString());
                   storeType(band->minutesField(), QString());
               })
            << QByteArray("{" + hours + ", \"delivery_fee_mode\": \"neighborhood\", \"min_order_cents\": 2000, \"preparation_minutes\": 20, \"delivery_minutes\": 30, \"accepts_scheduling\": true, \"courier_extra_fee_cents\": 0, \"delivery_areas\": [ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 500, \"min_order_cents\": 2500, \"delivery_minutes\": 45, \"active\": false}, {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}]}");
        // The district's fee typed before the switch is kept, not put back to the loaded one.
        QTest::newRow("delivery by distance: a decimal comma, the district's fee as typed")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   delivery->neighborhoodRows().first()->feeField()->setText(QStringLiteral("R$ 9,99"));
                   delivery->modeChips()->chip(QStringLiteral("distance"))->click();
                   // "2,5" must reach the body as the number 2.5. The emptied preparation time
                   // below becomes null, and the click on the scheduling switch turns the loaded
                   // true into false.
                   storeType(delivery->bandRows().first()->distanceField(), QStringLiteral("2,5"));
                   storeType(delivery->preparationField(), QString());
                   delivery->schedulingSwitch()->click();
               })
            << QByteArray("{" + hours + ", \"delivery_fee_mode\": \"distance\", \"min_order_cents\": 2000, \"preparation_minutes\": null, \"delivery_minutes\": 30, \"accepts_scheduling\": false, \"courier_extra_fee_cents\": 0, \"delivery_areas\": [ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 999, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 2.5, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}]}");
        QTest::newRow("delivery by courier, a district removed and a band added")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   // In this mode the extra fee counts, and "R$ 4,50" is saved as 450.
                   delivery->modeChips()->chip(QStringLiteral("courier"))->click();
                   delivery->courierFeeField()->setText(QStringLiteral("R$ 4,50"));
                   delivery->neighborhoodRows().first()->removeButton()->click();
                   // Appended after the loaded band, so the body lists 3 km and then 6 km. With
                   // only the distance filled in, the new band is saved with fee 0, no minimum or
                   // time of its own, and active.
                   delivery->addBand();
                   delivery->bandRows().last()->distanceField()->setText(QStringLiteral("6"));
               })
            << QByteArray("{" + hours + ", \"delivery_fee_mode\": \"courier\", \"min_order_cents\": 2000, \"preparation_minutes\": 20, \"delivery_minutes\": 30, \"accepts_scheduling\": true, \"courier_extra_fee_cents\": 450, \"delivery_areas\": [ {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 6, \"neighborhood\": null, \"city\": null, \"fee_cents\": 0, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}]}");
        // Saved as loaded, to pin the shape: pickup's values go inside a "takeout" object with
        // hours of its own, apart from those of delivery.
        QTest::newRow("pickup on")
            << SecaoDaLoja::retirada << StoreEdit([](StoreForm *) {})
            << QByteArray("{\"takeout\": {\"enabled\": true, \"min_order_cents\": 1000, \"preparation_minutes\": 15, \"hours\": [{\"day_of_week\": \"saturday\", \"start_time\": \"11:00\", \"end_time\": \"15:00\"}]}}");
        // The minimum of 1000 becomes 0 with the switch off, while the preparation time and the
        // hours are still sent, so they are there when pickup is switched on again.
        QTest::newRow("pickup off: no minimum")
            << SecaoDaLoja::retirada << StoreEdit([](StoreForm *f) { f->sectionAs<PickupSection>()->enabledSwitch()->click(); })
            << QByteArray("{\"takeout\": {\"enabled\": false, \"min_order_cents\": 0, \"preparation_minutes\": 15, \"hours\": [{\"day_of_week\": \"saturday\", \"start_time\": \"11:00\", \"end_time\": \"15:00\"}]}}");
        QTest::newRow("payment: card on, Pix off")
            << SecaoDaLoja::pagamento << StoreEdit([](StoreForm *f) {
                   auto *payment = f->sectionAs<PaymentSection>();
                   // The clicks toggle what the fixture holds, card off and Pix on. A method
                   // switched on is added with null label and instructions; one switched off is
                   // left out of the list instead of being sent as inactive.
                   payment->switchFor(QStringLiteral("credit_card"))->click();
                   payment->switchFor(QStringLiteral("pix_key"))->click();
               })
            << QByteArray("{\"payment_methods\": [{\"method\": \"cash\", \"label\": \"Dinheiro\", \"instructions\": null, \"active\": true}, {\"method\": \"credit_card\", \"label\": null, \"instructions\": null, \"active\": true}]}");
        // The key has no field of its own in the body: it travels as the "instructions" of the
        // pix_key method.
        QTest::newRow("payment: the Pix key typed")
            << SecaoDaLoja::pagamento << StoreEdit([](StoreForm *f) {
                   storeType(f->sectionAs<PaymentSection>()->pixKeyField(), QStringLiteral("11999998888"));
               })
            << QByteArray("{\"payment_methods\": [{\"method\": \"cash\", \"label\": \"Dinheiro\", \"instructions\": null, \"active\": true}, {\"method\": \"pix_key\", \"label\": null, \"instructions\": \"11999998888\", \"active\": true}]}");
        // Nothing is edited, so this tests reading the end and writing it back. 22:30 in
        // America/Sao_Paulo is 01:30 of the next day in UTC, the zone of this process; a form that
        // used the machine's clock would save the 25th.
        QTest::newRow("notice: the end as the store's clock reads it")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *) {})
            << QByteArray("{\"notice\": \"Fechado no feriado\", \"notice_until\": \"2026-12-24 22:30\"}");
        QTest::newRow("notice: a new date and time")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
                   auto *notice = f->sectionAs<NoticeSection>();
                   // Typed as digits alone, day first: 31122026 and 0905. The body has the year
                   // first and a 24-hour time, 2026-12-31 09:05.
                   storeType(notice->dateField(), QStringLiteral("31122026"));
                   storeType(notice->timeField(), QStringLiteral("0905"));
               })
            << QByteArray("{\"notice\": \"Fechado no feriado\", \"notice_until\": \"2026-12-31 09:05\"}");
        // Switching the end off saves it as null and leaves the text of the notice alone.
        QTest::newRow("notice: no end date")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) { f->sectionAs<NoticeSection>()->expirySwitch()->click(); })
            << QByteArray("{\"notice\": \"Fechado no feriado\", \"notice_until\": null}");
        // An end without a notice has no meaning, so clearing the text sends null for both,
        // although the date is still switched on.
        QTest::newRow("notice: emptied")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) { storeType(f->sectionAs<NoticeSection>()->noticeField(), QString()); })
            << QByteArray("{\"notice\": null, \"notice_until\": null}");
    }
    void savedBody()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(StoreEdit, edit);
        QFETCH(QByteArray, expected);
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        page->select(section);
        QVERIFY(page->form());
        edit(page->form());
        const std::optional<Json> body = saveAndRead(page);
        // Without a body the messages now shown on the page are printed, so a row that fails here
        // says which check held the save back.
        QVERIFY2(body, qPrintable(storeErrors(page).join(QStringLiteral(" | "))));
        const Json want = Json::parse(expected.toStdString());
        // The whole body is compared, so a key too many fails just as a missing one does. On
        // failure the body that was sent is printed.
        QVERIFY2(*body == want, body->dump().c_str());
        // Keys in the backend's order, not only the same set.
        QCOMPARE(storeKeyOrder(*body), storeKeyOrder(want));
    }
};

RIDODOR_TEST_MAIN(TestStoreSettingsPage)
#include "test_store_settings_page.moc"
