// What stops a save of "Minha loja", what does not, and what the form does around a save: the
// link change that asks first, a refusal that keeps what was typed, a saved record that reloads
// the form, the pictures that go along (and the ones left behind that do not), the address
// picker, and the lists loaded on first sight.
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
#include "store_settings_fixtures.h"
#include "test_env.h"
#include "views/components/catalog_inputs/address_picker.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/choice_chips.h"
#include "views/components/store_settings/delivery_section.h"
#include "views/components/store_settings/delivery_status_banner.h"
#include "views/components/store_settings/distance_band_row.h"
#include "views/components/store_settings/identity_section.h"
#include "views/components/store_settings/location_section.h"
#include "views/components/store_settings/neighborhood_row.h"
#include "views/components/store_settings/notice_section.h"
#include "views/components/store_settings/payment_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/components/store_settings/store_picture_picker.h"
#include "views/screens/store_settings/store_settings_screen.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace StoreSettingsFixtures;

namespace {

// Takes the raw bytes of a fixture or of a captured request body. Parsed values can be compared by
// content, so spacing in the tables below does not matter.
Json checksJson(const QByteArray &bytes) { return Json::parse(bytes.toStdString()); }

// Returns the last dialog of the list openOn gives for this root, or null when none is open.
// Callers use the null both ways: as "no dialog may be here" and as the condition of a wait.
AppDialog *checksDialog(QWidget *root)
{
    const auto dialogs = AppDialog::openOn(root);
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Collects the error texts showing at this moment from the form fields under root, hidden ones
// included, since findChildren does not look at visibility. Tests look for a whole text in this
// list, and join it with " | " as the failure message when a save did not go out.
QStringList checksErrors(QWidget *root)
{
    QStringList out;
    for (FormField *field : root->findChildren<FormField *>())
        if (field->hasError())
            out << field->errorText();
    return out;
}

// Replaces the content of a field through key events, so whatever the field does on each keystroke
// (formatting, clearing an error, searching) runs as it does for a user. setText on the widget
// could skip part of that. Passing an empty text just clears the field.
void checksType(CustomTextField *field, const QString &text)
{
    // A multi-line field answers with its text edit, and a one-line field with null here. The
    // early return keeps the line edit branch for the second kind.
    if (QPlainTextEdit *lines = field->textEdit()) {
        lines->selectAll();
        QTest::keyClick(lines, Qt::Key_Backspace);
        QTest::keyClicks(lines, text);
        return;
    }
    field->lineEdit()->selectAll();
    // The explicit Backspace is what clears the field: with an empty text keyClicks sends no key
    // at all, and the old content would stay there, merely selected.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

// The chooser is the system's own dialog: the test picks the file in it as a hand would.
bool checksPickFile(const QString &path)
{
    // The chooser is a top-level window, so it is looked for among the application's windows by
    // object name rather than under the page. The wait runs the event loop, which lets it open
    // after the click has returned; if it does not show up within the default timeout, the result
    // is false.
    QFileDialog *chooser = nullptr;
    const bool open = QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("pictureChooser") && w->isVisible())
                chooser = qobject_cast<QFileDialog *>(w);
        return chooser != nullptr;
    });
    if (!open)
        return false;
    chooser->selectFile(path);
    // QFileDialog declares accept() protected, while it is public in QDialog. The call through the
    // base pointer compiles and, being virtual, still runs the file dialog's own version.
    static_cast<QDialog *>(chooser)->accept();
    return true;
}

// Builds a real 40x30 PNG in memory, filled with one colour. The buffer writes straight into
// bytes, so the result is both a picture that can be decoded and an exact reference for comparing
// what was uploaded.
QByteArray checksPng(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace


// Each data row runs as init, test, cleanup, and starts with a fresh server script, a pinned clock
// and empty catalog state. A test registers the answers it needs, opens the page, edits the form
// through its sections, clicks save and then reads the requests the fake server recorded. The
// window is rebuilt per row; the server and the temporary folder live for the whole run.
class TestStoreSettingsChecks : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared before the window, and members are destroyed in reverse order, so the server
    // outlives the widgets that send requests to it.
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    QTemporaryDir m_files;

    // Registers the store to be loaded, opens the page in a new window and waits up to 10 s for
    // the shared store state to hold a value. It returns null on a timeout, so callers verify the
    // pointer before using it. The wait means something only because cleanup() clears that state:
    // a value left by the previous row would end it at once.
    StoreSettingsScreen *openPage(const QByteArray &store = kStore)
    {
        m_server.onJson("GET", "/api/catalog/store", 200, store);
        m_window = std::make_unique<AppWindow>(QSize(1280, 900));
        auto *page = new StoreSettingsScreen(nullptr, true);
        m_window->navigator->push(page);
        if (!QTest::qWaitFor([] { return storeSettings().value().has_value(); }, 10000))
            return nullptr;
        // The wait above watches the shared state, not the page. These extra milliseconds of event
        // loop give the page time to act on the value before a test asks for its form.
        QTest::qWait(20);
        return page;
    }

    // The page's own load goes to the same address: only the POSTs are saves.
    QList<FakeHttpServer::Request> saves() const
    {
        // The list covers what was recorded since the last clear() or reset() of the server, so
        // saves().first() is the first save after that point and not necessarily the first of the
        // test.
        QList<FakeHttpServer::Request> out;
        for (const auto &r : m_server.requestsTo(QStringLiteral("/api/catalog/store")))
            if (r.method == "POST")
                out << r;
        return out;
    }

    // Waits for at least count saves to arrive, counted since the server was last cleared. Arrival
    // of the request is all it proves: the answer may not have been handled yet, so effects of the
    // answer need a wait of their own.
    bool waitForSave(int count = 1)
    {
        return QTest::qWaitFor([&] { return saves().size() >= count; }, 10000);
    }

    // Writes the bytes under the temporary folder and returns the full path for the chooser. The
    // file is flushed and closed when the local QFile goes out of scope, so it is complete on disk
    // by the time the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

private slots:
    // Runs once before the first test. If the server or the folder fails here, QVERIFY leaves the
    // function and Qt Test does not go on to the tests.
    void initTestCase()
    {
        // Notices stay up their real 6 s: the tests read them after the save's answer.
        Timing::setScale(1.0);
        QVERIFY(m_server.start());
        QVERIFY(m_files.isValid());
        // The server's address is taken after start() has succeeded, and put in the environment
        // before a page is opened, so that requests from the page reach the fake server.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // Runs before every data row, not once per test function. The pinned moment, 15/12/2026 at
    // 10:00, is what the notice rows count from: 14/12 is yesterday and 15/12 is today. The POST
    // answer is a default that accepts the save; a test that wants another one calls reset()
    // first.
    void init()
    {
        m_server.reset();
        AppClock::pin(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        m_server.onJson("POST", "/api/catalog/store", 200, kStore);
    }

    // Runs after a failed row too, so nothing leaks into the next one. The window goes first, so
    // that no page is alive while the controllers and the shared state are emptied. Resetting it
    // is harmless for rows that opened no window.
    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        AppClock::unpin();
    }

    // What cannot be read stops the save with the field's message, and nothing is sent.
    void unreadableInputStopsTheSave_data()
    {
        // Each row names the section to show, the edit to make in it and the full error text
        // expected from the field. The lambdas are wrapped in StoreEdit because a value streamed
        // into a row must have exactly the type of its column, and a bare lambda has a type of its
        // own.
        QTest::addColumn<SecaoDaLoja>("section");
        QTest::addColumn<StoreEdit>("edit");
        QTest::addColumn<QString>("message");
        // Three spaces: a name made of blanks alone counts as missing.
        QTest::newRow("no store name") << SecaoDaLoja::identidade
                                       << StoreEdit([](StoreForm *f) { checksType(f->sectionAs<IdentitySection>()->nameField(), QStringLiteral("   ")); })
                                       << QStringLiteral("Informe o nome");
        QTest::newRow("a colour code half typed")
            << SecaoDaLoja::identidade
            << StoreEdit([](StoreForm *f) { checksType(f->sectionAs<IdentitySection>()->colorField()->codeField(), QStringLiteral("#12")); })
            << QStringLiteral("Use o formato #RRGGBB");
        // The loaded store opens with districts showing, so the chip is clicked first to bring the
        // bands on screen. The expected text is the field's whole message, just the unit.
        QTest::newRow("an empty band distance") << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
            auto *delivery = f->sectionAs<DeliverySection>();
            delivery->modeChips()->chip(QStringLiteral("distance"))->click();
            checksType(delivery->bandRows().first()->distanceField(), QString());
        }) << QStringLiteral("km");
        QTest::newRow("a band distance with words") << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
            auto *delivery = f->sectionAs<DeliverySection>();
            delivery->modeChips()->chip(QStringLiteral("distance"))->click();
            checksType(delivery->bandRows().first()->distanceField(), QStringLiteral("3 km"));
        }) << QStringLiteral("km");
        // No chip is clicked here, because districts are what the store opens with. The added row
        // starts without a name, and that alone must stop the save.
        QTest::newRow("a district without name, districts on screen") << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
            f->sectionAs<DeliverySection>()->addNeighborhood();
        }) << QStringLiteral("Informe o bairro");
        // "18" is an hour without minutes, so it does not make a complete hh:mm. The first
        // hoursStart field found is enough, since one bad time has to stop the save.
        QTest::newRow("a delivery time half typed") << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
            auto *hours = f->sectionAs<DeliverySection>()->hoursEditor();
            checksType(hours->findChildren<CustomTextField *>(QStringLiteral("hoursStart")).value(0), QStringLiteral("18"));
        }) << QStringLiteral("hh:mm");
        // The keys are digits alone and stand for 14/12/2026, one day before the pinned date. The
        // message names the earliest day accepted, which is the pinned day itself.
        QTest::newRow("a notice that ends before today") << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
            checksType(f->sectionAs<NoticeSection>()->dateField(), QStringLiteral("14122026"));
        }) << QStringLiteral("Não pode ser anterior a 15/12/2026");
        // The clock is pinned at 10:00 here; in the store's zone (three hours behind UTC) it is
        // earlier still, so 06:00 has gone wherever this runs.
        QTest::newRow("a notice that ends today at a time gone") << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
            auto *notice = f->sectionAs<NoticeSection>();
            checksType(notice->dateField(), QStringLiteral("15122026"));
            checksType(notice->timeField(), QStringLiteral("0600"));
        }) << QStringLiteral("Esse horário já passou");
        // Pasted past the limit: kept whole and said, not cut.
        QTest::newRow("a notice over 160 characters") << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
            // 161 is one over the limit, so the row sits right at the boundary, and the message
            // must give the real count. setText puts the text in at one go, as a paste does.
            f->sectionAs<NoticeSection>()->noticeField()->setText(QString(161, QLatin1Char('a')));
        }) << QStringLiteral("Use até 160 caracteres (tem 161)");
        QTest::newRow("a street typed and no suggestion picked") << SecaoDaLoja::local << StoreEdit([](StoreForm *f) {
            // The keys go to the line edit directly instead of through checksType, which would
            // clear it first. The saved address stays and gets " fundos" added, so the text no
            // longer belongs to a place that was picked.
            QTest::keyClicks(f->sectionAs<LocationSection>()->addressPicker()->searchField()->lineEdit(), QStringLiteral(" fundos"));
        }) << QStringLiteral("Escolha o endereço na lista de sugestões.");
        QTest::newRow("Pix on without a key") << SecaoDaLoja::pagamento << StoreEdit([](StoreForm *f) {
            // The loaded store already has Pix on with a key. Replacing the key with two spaces
            // leaves the method on and the key blank.
            checksType(f->sectionAs<PaymentSection>()->pixKeyField(), QStringLiteral("  "));
        }) << QStringLiteral("Informe a chave Pix");
        // Stopped before the question about the link: the backend would refuse it after.
        QTest::newRow("a link with a space and a bang") << SecaoDaLoja::identidade << StoreEdit([](StoreForm *f) {
            auto *identity = f->sectionAs<IdentitySection>();
            // The link field stays hidden until this button is clicked, so each link row opens the
            // editor before typing.
            identity->editSlugButton()->click();
            checksType(identity->slugField(), QStringLiteral("Cantina Marta!"));
        }) << QStringLiteral("Use de 3 a 60 letras minúsculas, números e hífen (sem espaço nem acento)");
        QTest::newRow("a link too short") << SecaoDaLoja::identidade << StoreEdit([](StoreForm *f) {
            auto *identity = f->sectionAs<IdentitySection>();
            identity->editSlugButton()->click();
            // Two letters, one below the minimum of 3. They are otherwise valid characters, so
            // length is the one rule this row breaks.
            checksType(identity->slugField(), QStringLiteral("ab"));
        }) << QStringLiteral("Use de 3 a 60 letras minúsculas, números e hífen (sem espaço nem acento)");
    }
    // Opens the page, shows the section, applies the row's edit and clicks save. The message must
    // then appear on the field and in the note by the button, with no request and no dialog.
    void unreadableInputStopsTheSave()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(StoreEdit, edit);
        QFETCH(QString, message);
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        page->select(section);
        edit(page->form());
        m_server.clear();
        page->form()->saveButton()->click();
        // Looks for the message as a complete entry among the errors. Other fields may be in error
        // too, and the row still passes.
        QTRY_VERIFY2(checksErrors(page->form()).contains(message), qPrintable(checksErrors(page->form()).join(QStringLiteral(" | "))));
        // A request that must not happen cannot be waited for. This pause gives a save started by
        // mistake time to reach the server before the list is checked.
        QTest::qWait(100);
        QVERIFY(saves().isEmpty());
        // For the link rows this shows that the format check comes before the question about
        // changing the link.
        QVERIFY(!checksDialog(m_window->root.get()));
        // Said beside the button too, where the user clicked.
        QVERIFY(page->form()->blockedNote()->isVisibleTo(page));
        QVERIFY2(page->form()->blockedNote()->text().contains(message), qPrintable(page->form()->blockedNote()->text()));
    }

    // Content that is not on screen is not checked: switching it away lets the save through.
    void fieldsOffScreenDoNotStopTheSave_data()
    {
        // Each row gives an edit, one key of the saved body and the JSON that key must hold. The
        // rows go beyond "the save got through": they fix what is sent for content that was hidden
        // or emptied.
        QTest::addColumn<SecaoDaLoja>("section");
        QTest::addColumn<StoreEdit>("edit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("a district without name while charging by distance")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   // The order matters: the nameless district is added while districts are
                   // showing, and the switch to distance then takes it off screen. Without the
                   // switch this is the row of the table above that stops the save.
                   delivery->addNeighborhood();
                   delivery->modeChips()->chip(QStringLiteral("distance"))->click();
               })
            << QStringLiteral("delivery_fee_mode") << QByteArray("\"distance\"");
        // Off screen the band was never checked: it keeps its distance instead of becoming 0 km.
        QTest::newRow("an emptied band distance while charging by district")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   delivery->modeChips()->chip(QStringLiteral("distance"))->click();
                   checksType(delivery->bandRows().first()->distanceField(), QString());
                   // Going back to districts hides the emptied band. The expected list still has
                   // it with 3 km, fee 700, minimum 3000 and 40 minutes, exactly as loaded.
                   delivery->modeChips()->chip(QStringLiteral("neighborhood"))->click();
               })
            << QStringLiteral("delivery_areas") << QByteArray("[ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 500, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}]");
        QTest::newRow("a past end for a notice without text")
            << SecaoDaLoja::aviso << StoreEdit([](StoreForm *f) {
                   auto *notice = f->sectionAs<NoticeSection>();
                   // The date is typed while the notice still has its text, and the text is
                   // removed afterwards. 01/01/2020 would be refused for a notice that has text;
                   // without text there is nothing to end, and null is sent.
                   checksType(notice->dateField(), QStringLiteral("01012020"));
                   checksType(notice->noticeField(), QString());
               })
            << QStringLiteral("notice_until") << QByteArray("null");
        // The fee of a new district, typed before switching to distance, is what is saved (the
        // row was never loaded, so "as loaded" would be R$ 0).
        QTest::newRow("a new district's fee, then charging by distance")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   auto *delivery = f->sectionAs<DeliverySection>();
                   delivery->addNeighborhood();
                   checksType(delivery->neighborhoodRows().last()->nameField(), QStringLiteral("Taquaral"));
                   // Typed as cents: "650" is R$ 6,50 and must be sent as 650. In the expected
                   // list the new district follows Centro and comes before the distance band, and
                   // has no city because none was typed.
                   checksType(delivery->neighborhoodRows().last()->feeField(), QStringLiteral("650"));
                   delivery->modeChips()->chip(QStringLiteral("distance"))->click();
               })
            << QStringLiteral("delivery_areas") << QByteArray("[ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 500, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Taquaral\", \"city\": null, \"fee_cents\": 650, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}]");
        // An emptied fee shows R$ 0,00 and is sent as that, not as the fee it had before.
        QTest::newRow("an emptied district fee")
            << SecaoDaLoja::entrega << StoreEdit([](StoreForm *f) {
                   // This fee stays on screen when saving. An empty money field is not an error
                   // but an amount of zero, so Centro goes from 500 to 0 while its other values
                   // stay as they were.
                   checksType(f->sectionAs<DeliverySection>()->neighborhoodRows().first()->feeField(), QString());
               })
            << QStringLiteral("delivery_areas") << QByteArray("[ {\"kind\": \"neighborhood\", \"max_distance_km\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"fee_cents\": 0, \"min_order_cents\": null, \"delivery_minutes\": null, \"active\": true}, {\"kind\": \"radius\", \"max_distance_km\": 3, \"neighborhood\": null, \"city\": null, \"fee_cents\": 700, \"min_order_cents\": 3000, \"delivery_minutes\": 40, \"active\": true}]");
    }
    void fieldsOffScreenDoNotStopTheSave()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(StoreEdit, edit);
        QFETCH(QString, key);
        QFETCH(QByteArray, sent);
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        page->select(section);
        edit(page->form());
        page->form()->saveButton()->click();
        // If the save does not arrive in time, the failure message lists the field errors, which
        // shows what held it back.
        QVERIFY2(waitForSave(), qPrintable(checksErrors(page->form()).join(QStringLiteral(" | "))));
        const Json body = checksJson(saves().first().body);
        QVERIFY2(body[key.toStdString()] == Json::parse(sent.toStdString()), body.dump().c_str());
    }

    // A new link asks first; "Cancelar" sends nothing and keeps the typed link; the same link
    // saves without asking (the body table covers that).
    void changingTheLinkAsksFirst()
    {
        // Goes through the question twice on the same form: cancelled the first time, accepted the
        // second. No save completes in between, so the identity pointer stays good throughout.
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        auto *identity = page->form()->sectionAs<IdentitySection>();
        QVERIFY(identity->link()->isVisibleTo(page));
        QCOMPARE(identity->link()->link(), QStringLiteral("https://bella.cardapio.localhost"));
        QVERIFY(!identity->slugField()->isVisibleTo(page));
        identity->editSlugButton()->click();
        QVERIFY(identity->slugField()->isVisibleTo(page));
        QVERIFY(identity->slugWarning()->isVisibleTo(page));
        QCOMPARE(identity->slugWarning()->text(),
                 QStringLiteral("Ao salvar, o link atual deixa de funcionar e quem já o tem não encontra mais o cardápio."));
        checksType(identity->slugField(), QStringLiteral("bella-pizzaria"));

        page->form()->saveButton()->click();
        // The dialog pointer serves as the condition: null means keep waiting. The dialog is then
        // fetched again, because the wait returns just true or false.
        QVERIFY(QTest::qWaitFor([&] { return checksDialog(m_window->root.get()); }));
        AppDialog *dialog = checksDialog(m_window->root.get());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("O link atual (https://bella.cardapio.localhost) vai parar de funcionar. Quem já o salvou não vai "
                                "mais encontrar seu cardápio, e será preciso enviar o novo link."));
        QStringList texts;
        // The title is looked for among all the labels of the dialog, whereas the message is
        // fetched by its object name.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Trocar o endereço do cardápio")), qPrintable(texts.join(QStringLiteral(" | "))));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
        QTRY_VERIFY(!checksDialog(m_window->root.get()));
        QTest::qWait(50);
        QVERIFY(saves().isEmpty());
        QCOMPARE(identity->slugField()->text(), QStringLiteral("bella-pizzaria"));

        // Asking again shows that the cancelled attempt left no trace: the form can still save,
        // and the earlier answer was not remembered as a yes or a no.
        page->form()->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return checksDialog(m_window->root.get()); }));
        auto *confirm = checksDialog(m_window->root.get())->findChild<QAbstractButton *>(QStringLiteral("confirmOk"));
        QCOMPARE(confirm->text(), QStringLiteral("Trocar mesmo assim"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(waitForSave());
        QVERIFY(checksJson(saves().first().body)["slug"] == Json("bella-pizzaria"));
    }

    // "Cancelar" beside the link puts the saved one back and closes the editor.
    void cancellingTheLinkEditPutsItBack()
    {
        // After "Cancelar" the field is back to "bella" and slugChanged() is false, so this edit
        // no longer counts as a new link.
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        auto *identity = page->form()->sectionAs<IdentitySection>();
        identity->editSlugButton()->click();
        checksType(identity->slugField(), QStringLiteral("outra"));
        identity->cancelSlugButton()->click();
        QVERIFY(!identity->editingSlug());
        QVERIFY(identity->link()->isVisibleTo(page));
        QCOMPARE(identity->slugField()->text(), QStringLiteral("bella"));
        QVERIFY(!identity->slugChanged());
    }

    // A store without a link chooses one without being asked, and has no "Cancelar" for it.
    void aFirstLinkNeedsNoConfirmation()
    {
        StoreSettingsScreen *page = openPage(kNewStore);
        QVERIFY(page);
        auto *identity = page->form()->sectionAs<IdentitySection>();
        QVERIFY(identity->slugField()->isVisibleTo(page));
        // For a store without a link these three accessors return null: the warning, the cancel
        // button and the link display do not exist at all, which is more than being hidden.
        QVERIFY(!identity->slugWarning());
        QVERIFY(!identity->cancelSlugButton());
        QVERIFY(!identity->link());
        checksType(identity->slugField(), QStringLiteral("loja-nova"));
        page->form()->saveButton()->click();
        QVERIFY(waitForSave());
        // The question comes before the request when there is one, so finding no dialog once the
        // save has arrived shows that the save did not wait for an answer.
        QVERIFY(!checksDialog(m_window->root.get()));
        QVERIFY(checksJson(saves().first().body)["slug"] == Json("loja-nova"));
    }

    // The backend's refusal is shown in its own words and the form keeps what was typed.
    void aRefusalKeepsWhatWasTyped()
    {
        // Drops the accepting answer that init() registered, so the 422 is the one in force. It
        // has to come before openPage(), which registers the store to load; a later reset would
        // drop that too.
        m_server.reset();
        m_server.onJson("POST", "/api/catalog/store", 422, "{\"message\": \"Este link já é usado por outra loja.\"}");
        StoreSettingsScreen *page = openPage(kNewStore);
        QVERIFY(page);
        StoreForm *form = page->form();
        auto *identity = form->sectionAs<IdentitySection>();
        checksType(identity->slugField(), QStringLiteral("bella"));
        checksType(identity->nameField(), QStringLiteral("Loja da Ana"));
        form->saveButton()->click();
        QVERIFY(waitForSave());
        // The earlier save's "Loja atualizada!" may still be on screen: look for the refusal itself.
        const auto refusalShown = [&] {
            for (const ToastCard *t : m_window->root->findChildren<ToastCard *>())
                if (t->kind() == ToastCard::Kind::error && t->description() == QStringLiteral("Este link já é usado por outra loja."))
                    return true;
            return false;
        };
        QTRY_VERIFY(refusalShown());
        // The same form object is still there. An accepted save replaces the form, so a changed
        // pointer here would mean the typed values were thrown away.
        QCOMPARE(page->form(), form);
        QCOMPARE(identity->slugField()->text(), QStringLiteral("bella"));
        QCOMPARE(identity->nameField()->text(), QStringLiteral("Loja da Ana"));
        // The form must leave its saving state after a refusal as well, or the user could not
        // correct the link and try again.
        QVERIFY(!form->isSaving());
    }

    // The saved record comes back and the open form reloads from it: the picked picture is gone
    // with the old form, and the new values show.
    void theSavedRecordReloadsTheForm()
    {
        // The answer to the save is the loaded store with a new name and a logo address. Both
        // differ from what openPage() loads, so seeing them proves that the form was filled from
        // the answer.
        Json saved = checksJson(kStore);
        saved["merchant"]["name"] = "Bella Nova";
        saved["profile"]["logo_url"] = "http://127.0.0.1:9/logo.png";
        m_server.reset();
        m_server.onJson("POST", "/api/catalog/store", 200, QByteArray::fromStdString(saved.dump()));
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        // A QPointer turns null when the form is deleted. With a plain pointer, a new form built
        // at the freed address would look like the old one, and the comparison further down could
        // wait for a change that had already happened.
        QPointer<StoreForm> before = page->form();
        auto *identity = before->sectionAs<IdentitySection>();
        identity->logoPicker()->setPicked(PickedPicture{QStringLiteral("logo.png"), checksPng(Qt::red)});
        checksType(identity->nameField(), QStringLiteral("Bella Nova"));
        before->saveButton()->click();
        QVERIFY(waitForSave());
        QTRY_VERIFY(page->form() && page->form() != before.data());
        // The section is fetched again because the one above belongs to the old form and goes away
        // with it.
        auto *reloaded = page->form()->sectionAs<IdentitySection>();
        QCOMPARE(reloaded->nameField()->text(), QStringLiteral("Bella Nova"));
        QVERIFY(!reloaded->logoPicker()->picked());
        // The button says "Trocar" although nothing is picked in the new form: the saved record
        // now has a logo.
        QCOMPARE(reloaded->logoPicker()->chooseButton()->text(), QStringLiteral("Trocar"));
    }

    // The logo picked in the system's chooser goes as its own bytes in a multipart form, beside
    // the flattened fields; a picture left in a form that was abandoned is never sent.
    void picturesGoAlongOnlyFromTheFormThatSaves()
    {
        const QByteArray logo = checksPng(QColor(0x0F, 0x76, 0x6E));
        const QString logoPath = writeFile(QStringLiteral("marca.png"), logo);
        // A shell script under a .png name. The name looks right, so the refusal has to come from
        // the content.
        const QString textPath = writeFile(QStringLiteral("nao-e-imagem.png"), QByteArray("#!/bin/sh\necho oi\n"));
        StoreSettingsScreen *page = openPage(kNewStore);
        QVERIFY(page);
        auto *identity = page->form()->sectionAs<IdentitySection>();
        QCOMPARE(identity->logoPicker()->chooseButton()->text(), QStringLiteral("Escolher"));

        // Not a picture: refused in the chooser's wake, nothing taken.
        identity->coverPicker()->chooseButton()->click();
        QVERIFY(checksPickFile(textPath));
        QTest::qWait(50);
        QVERIFY(!identity->coverPicker()->picked());

        // The picture area opens the chooser as well as the button does; the cover above used the
        // button, the logo uses this one.
        identity->logoPicker()->pictureButton()->click();
        QVERIFY(checksPickFile(logoPath));
        QTRY_VERIFY(identity->logoPicker()->picked());
        QCOMPARE(identity->logoPicker()->chooseButton()->text(), QStringLiteral("Trocar"));
        QVERIFY(!identity->logoPicker()->pickedImage().isNull());
        checksType(identity->slugField(), QStringLiteral("loja-nova"));
        page->form()->saveButton()->click();
        QVERIFY(waitForSave());
        const auto request = saves().first();
        // The boundary between the parts is given in the content type, so the header is needed to
        // split the body.
        const MultipartForm form = MultipartForm::parse(request.header("content-type"), request.body);
        QVERIFY(form.valid);
        QCOMPARE(form.named(QStringLiteral("logo")).size(), 1);
        // The file name is sent without its folder, and the bytes checked next equal the file's,
        // so the picture was not encoded again on the way.
        QCOMPARE(form.named(QStringLiteral("logo")).first().filename, std::optional<QString>(QStringLiteral("marca.png")));
        QCOMPARE(form.named(QStringLiteral("logo")).first().body, logo);
        QVERIFY(form.named(QStringLiteral("cover")).isEmpty());
        const QList<QPair<QString, QString>> fields{{QStringLiteral("name"), QStringLiteral("Loja nova")},
                                                    {QStringLiteral("slug"), QStringLiteral("loja-nova")},
                                                    {QStringLiteral("description"), QString()},
                                                    // no colour: a form has no null, so it goes empty
                                                    {QStringLiteral("brand_color"), QString()},
                                                    {QStringLiteral("phone"), QString()},
                                                    {QStringLiteral("whatsapp"), QString()}};
        // Lists compare item by item, so this fixes the order of the six text fields and also that
        // there are no others.
        QCOMPARE(form.fields(), fields);

        // A cover picked and left behind for another section is not in the next identity save.
        m_server.clear();
        page->form()->sectionAs<IdentitySection>()->coverPicker()->setPicked(PickedPicture{QStringLiteral("capa.png"), logo});
        // Leaving for another section and coming back is what abandons the picked cover; the
        // section shown on return starts without it.
        page->select(SecaoDaLoja::pagamento);
        page->select(SecaoDaLoja::identidade);
        QVERIFY(!page->form()->sectionAs<IdentitySection>()->coverPicker()->picked());
        page->form()->saveButton()->click();
        QVERIFY2(waitForSave(), qPrintable(checksErrors(page->form()).join(QStringLiteral(" | "))));
        // A save without pictures goes as JSON and not as a multipart form, so the content type
        // alone shows that the abandoned cover was not sent.
        QVERIFY2(saves().first().header("content-type").startsWith("application/json"), saves().first().header("content-type").constData());
    }

    // Typing in the street forgets the confirmed place: the save stops there and says so, keeping
    // what was typed, rather than send a street without a point (which takes the store off the
    // air). A place confirmed after that goes whole.
    void theAddressPickerForgetsWhatWasCleared()
    {
        // One suggestion and its details are enough to confirm a place. The details carry
        // has_number and precision as well, which are not expected in the saved body.
        m_server.onJson("GET", "/api/catalog/places/search", 200, "{\"results\": [{\"place_id\": \"p1\", \"description\": \"Rua B, Campinas\"}]}");
        m_server.onJson("GET", "/api/catalog/places/details", 200,
                        "{\"formatted_address\": \"Rua B, 20 - Centro, Campinas - SP\", \"latitude\": -22.9, \"longitude\": -47.06, \"street\": \"Rua B\", \"number\": \"20\", \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"state\": \"SP\", \"postal_code\": \"13010-000\", \"has_number\": true, \"precision\": \"ROOFTOP\"}");
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        page->select(SecaoDaLoja::local);
        // Searches "Rua B", picks the single suggestion and waits for its details to arrive. It
        // returns the section, or null if either wait runs out. The section is read from the
        // current form on each call. The return type is spelled out because the branches return
        // both nullptr and a section pointer, which a lambda cannot deduce by itself.
        const auto confirmPlace = [&]() -> LocationSection * {
            auto *location = page->form()->sectionAs<LocationSection>();
            AddressPicker *picker = location->addressPicker();
            checksType(picker->searchField(), QStringLiteral("Rua B"));
            if (!QTest::qWaitFor([&] { return picker->suggestions().size() == 1; }))
                return nullptr;
            picker->pick(0);
            if (!QTest::qWaitFor([&] { return location->pickedPlace().has_value(); }))
                return nullptr;
            return location;
        };

        LocationSection *location = confirmPlace();
        QVERIFY(location);
        // The last search is the one looked at, since typing may cause more than one. Its session
        // token has to be the one the form holds.
        const QString token = m_server.requestsTo(QStringLiteral("/api/catalog/places/search")).last().query.value(QStringLiteral("session_token"));
        QCOMPARE(token, page->form()->searchToken());
        // One more character makes the text "...Campinas - SPx", which is no longer the confirmed
        // address. The place must be gone right after the key, with no wait.
        QTest::keyClicks(location->addressPicker()->searchField()->lineEdit(), QStringLiteral("x"));
        QVERIFY(!location->pickedPlace());
        m_server.clear();
        page->form()->saveButton()->click();
        QTRY_VERIFY(checksErrors(page->form()).contains(QStringLiteral("Escolha o endereço na lista de sugestões.")));
        QTest::qWait(100);
        QVERIFY(saves().isEmpty());
        QCOMPARE(location->addressPicker()->searchText(), QStringLiteral("Rua B, 20 - Centro, Campinas - SPx"));

        // clear() forgets the recorded requests but keeps the registered answers, so the place
        // search still works for the second confirmation.
        m_server.clear();
        QVERIFY(confirmPlace());
        page->form()->saveButton()->click();
        QVERIFY(waitForSave());
        const Json confirmed = checksJson(saves().first().body);
        // The whole body is compared, so a field from another section, or one of the extra details
        // of the place, would fail here. The complement is null because the confirmed place has
        // none.
        const Json expected = Json::parse("{\"timezone\": \"America/Sao_Paulo\", \"street\": \"Rua B\", \"number\": \"20\", \"complement\": null, \"neighborhood\": \"Centro\", \"city\": \"Campinas\", \"state\": \"SP\", \"postal_code\": \"13010-000\", \"latitude\": -22.9, \"longitude\": -47.06, \"formatted_address\": \"Rua B, 20 - Centro, Campinas - SP\"}");
        QVERIFY2(confirmed == expected, confirmed.dump().c_str());
        // Comparing the dumped text is stricter than comparing values, as it also sees how the
        // numbers are written. On a mismatch it prints both sides.
        QCOMPARE(QString::fromStdString(confirmed.dump()), QString::fromStdString(expected.dump()));
    }

    // Without address search the address is plain text and the page says why distance is off.
    void withoutAddressSearchTheAddressIsText()
    {
        StoreSettingsScreen *page = openPage(kNewStore);
        QVERIFY(page);
        page->select(SecaoDaLoja::local);
        auto *location = page->form()->sectionAs<LocationSection>();
        // The address picker is null here and the plain text field takes its place.
        QVERIFY(!location->addressPicker());
        QVERIFY(location->findChild<QLabel *>(QStringLiteral("mapsUnavailable"))->isVisibleTo(page));
        checksType(location->manualAddressField(), QStringLiteral("Rua C, 5, Centro, Campinas"));
        page->form()->saveButton()->click();
        QVERIFY(waitForSave());
        // Typed text has no point on the map, so both coordinates are sent as null and the
        // separate street, number and city are left out of the body.
        QVERIFY(checksJson(saves().first().body)
                == Json::parse("{\"timezone\": \"America/Sao_Paulo\", \"latitude\": null, \"longitude\": null, \"formatted_address\": \"Rua C, 5, Centro, Campinas\"}"));
    }

    // The coupon and schedule lists load the first time their section is chosen, once.
    void listsLoadOnFirstSight_data()
    {
        // Each row pairs a section with the address its list comes from and an answer holding one
        // item.
        QTest::addColumn<SecaoDaLoja>("section");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("Cupons") << SecaoDaLoja::cupons << QStringLiteral("/api/catalog/coupons")
                                << QByteArray("{\"coupons\": [{\"id\": 1, \"code\": \"BEMVINDO\"}], \"available_types\": []}");
        QTest::newRow("Agendas") << SecaoDaLoja::agendas << QStringLiteral("/api/catalog/availabilities")
                                 << QByteArray("{\"availabilities\": [{\"id\": 1, \"name\": \"Almoço\"}]}");
    }
    void listsLoadOnFirstSight()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        m_server.onJson("GET", path, 200, answer);
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        // Opening the page must not ask for the list; the request belongs to the first time the
        // section is chosen.
        QVERIFY(m_server.requestsTo(path).isEmpty());
        page->select(section);
        // Waits for the section to exist, for its request to arrive and for both lists to stop
        // loading. If the section were left while a load was still running, a single request could
        // be due to that load and would not show that the finished list is kept.
        QVERIFY(QTest::qWaitFor([&] {
            const auto c = page->findChild<QWidget *>(section == SecaoDaLoja::cupons ? QStringLiteral("couponsSection")
                                                                                       : QStringLiteral("availabilitiesSection"));
            return c && !m_server.requestsTo(path).isEmpty() && !CatalogController::instance()->loadingCoupons()
                   && !CatalogController::instance()->loadingAvailabilities();
        }));
        page->select(SecaoDaLoja::entrega);
        page->select(section);
        QTest::qWait(50);
        // Exactly one request after two visits, the pause having given a second one time to
        // arrive.
        QCOMPARE(m_server.requestsTo(path).size(), 1);
    }

    // Each row holds the top-level keys to replace in the loaded store, and the sentence the
    // banner must then give.
    void bannerText_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << QByteArray("{\"is_open\": true}") << QStringLiteral("A loja está aceitando pedidos agora.");
        // Weekday and time as the backend wrote them, whatever the zone of this machine.
        QTest::newRow("opens later") << QByteArray("{\"next_opening_at\": \"2026-12-16T18:00:00+09:00\"}")
                                     << QStringLiteral("Fechada. Abre em Quarta às 18:00.");
        // Half past midnight on Sunday 20/12/2026. In a zone five hours behind UTC this moment is
        // 22:30 on Saturday, so a conversion would get the weekday wrong as well as the hour.
        QTest::newRow("opens after midnight") << QByteArray("{\"next_opening_at\": \"2026-12-20T00:30:00-03:00\"}")
                                              << QStringLiteral("Fechada. Abre em Domingo às 00:30.");
        QTest::newRow("closed, hours saved") << QByteArray("{\"next_opening_at\": null}") << QStringLiteral("A loja está fechada.");
        // An empty list of hours gets a sentence of its own, because the store will not open until
        // some are filled in. The row above keeps the saved hours and simply says that it is
        // closed.
        QTest::newRow("no hours") << QByteArray("{\"next_opening_at\": null, \"hours\": []}")
                                  << QStringLiteral("Sem horário cadastrado, o cardápio nunca abre. Preencha abaixo.");
    }
    // Needs no window or server: the sentence is worked out from the settings alone. update()
    // replaces whole top-level keys, so an empty "hours" really empties the list.
    void bannerText()
    {
        QFETCH(QByteArray, changes);
        QFETCH(QString, text);
        Json store = checksJson(kStore);
        store.update(Json::parse(changes.toStdString()));
        const StoreSettings settings = StoreSettings::fromJson(store);
        QCOMPARE(DeliveryStatusBanner::textFor(settings), text);
    }

    // While the store has not arrived the page is a skeleton; a failed first load says so and
    // "Tentar novamente" asks again.
    void skeletonThenRetry()
    {
        // The window is built by hand below because openPage() waits for a store to arrive, and
        // with a 500 answer none does.
        m_server.on("GET", QStringLiteral("/api/catalog/store"), FakeHttpServer::Response{500, "{\"message\": \"fora do ar\"}", "application/json", false, -1, 300});
        m_window = std::make_unique<AppWindow>(QSize(1280, 900));
        auto *page = new StoreSettingsScreen(nullptr, true);
        m_window->navigator->push(page);
        // Checked straight after the push, before the event loop has run to deliver the answer.
        QVERIFY(page->skeleton()->isVisibleTo(page));
        int bars = 0;
        // Many widgets, labels among them, are QFrames, so the bars are told apart by their
        // property and not by their type.
        for (QFrame *bar : page->skeleton()->findChildren<QFrame *>())
            bars += bar->property("skeletonBone").toBool() ? 1 : 0;
        QCOMPARE(bars, 6);
        QTRY_VERIFY(page->loadError()->isVisibleTo(page));
        QVERIFY(!page->skeleton()->isVisibleTo(page));
        // Removes the failing answer before the retry, so the second load gets the store.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/store", 200, kStore);
        page->findChild<CustomButton *>(QStringLiteral("storeSettingsRetry"))->click();
        QTRY_VERIFY(page->form());
        QVERIFY(!page->loadError()->isVisibleTo(page));
    }

    // A method switched off and on again before saving comes back as it was saved: the change
    // note of "Dinheiro", the key of Pix.
    void switchingAMethodOffAndOnKeepsIt_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("Dinheiro") << QStringLiteral("cash");
        QTest::newRow("Pix") << QStringLiteral("pix_key");
    }
    void switchingAMethodOffAndOnKeepsIt()
    {
        QFETCH(QString, method);
        Json store = checksJson(kStore);
        // Gives the first payment method a change note, so that something typed could be lost by
        // switching it. The note is in the loaded store and so also in what the save is compared
        // with.
        store["payment_methods"][0]["instructions"] = "Troco para até R$ 100";
        StoreSettingsScreen *page = openPage(QByteArray::fromStdString(store.dump()));
        QVERIFY(page);
        page->select(SecaoDaLoja::pagamento);
        auto *payment = page->form()->sectionAs<PaymentSection>();
        payment->switchFor(method)->click();
        // The second click turns the method back on. Nothing is saved between the two, so the note
        // and the key have to survive in the form itself.
        payment->switchFor(method)->click();
        QCOMPARE(payment->pixKeyField()->text(), QStringLiteral("pix@bella.com.br"));
        page->form()->saveButton()->click();
        QVERIFY2(waitForSave(), qPrintable(checksErrors(page->form()).join(QStringLiteral(" | "))));
        const Json sent = checksJson(saves().first().body)["payment_methods"];
        // Each saved method must be found unchanged among those sent, in whatever order. The size
        // check after the loop rules out extra entries.
        for (const Json &saved : store["payment_methods"]) {
            bool found = false;
            for (const Json &m : sent)
                found = found || m == saved;
            QVERIFY2(found, sent.dump().c_str());
        }
        QCOMPARE(sent.size(), store["payment_methods"].size());
    }

    // A stopped save at the bottom of a long card: the first field to fix on screen (top to
    // bottom, not the order the rows were made in) is scrolled to and focused, and the reason is
    // beside the button.
    void aStoppedSaveGoesToTheFirstFieldOnScreen()
    {
        // Leaves two fields wrong, the new band's distance and a start time, and checks which of
        // them the page goes to.
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        // Keyboard focus exists only in an active window. Without this, focusWidget() would be
        // null and the focus check below could not pass.
        QVERIFY(m_window->activate());
        page->select(SecaoDaLoja::entrega);
        auto *delivery = page->form()->sectionAs<DeliverySection>();
        delivery->modeChips()->chip(QStringLiteral("distance"))->click();
        // Made after the hours editor, shown above it.
        delivery->addBand();
        checksType(delivery->hoursEditor()->findChildren<CustomTextField *>(QStringLiteral("hoursStart")).value(0), QStringLiteral("18"));
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("storeSectionContent"));
        QVERIFY(scroll);
        // Starts from the bottom of the card, where the save button is, so the band has to be
        // scrolled into view for the check below.
        scroll->ensureWidgetVisible(page->form()->saveButton());
        QTest::qWait(20);
        page->form()->saveButton()->click();
        CustomTextField *band = delivery->bandRows().last()->distanceField();
        QTRY_VERIFY(band->hasError());
        // Focus may sit on the field itself or on the line edit inside it, and either will do.
        QTRY_VERIFY(band->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == band);
        // The field's rectangle in the coordinates of the visible area. It must lie wholly inside,
        // so a field cut off at the edge fails.
        const QRect inView(band->mapTo(scroll->viewport(), QPoint(0, 0)), band->size());
        QVERIFY2(scroll->viewport()->rect().contains(inView), qPrintable(QStringLiteral("%1,%2").arg(inView.top()).arg(inView.bottom())));
        // The note names just the distance, though the start time is wrong too: the first field on
        // screen is the one pointed out.
        QCOMPARE(page->form()->blockedNote()->text(), QStringLiteral("Não foi salvo. Corrija o campo destacado: Distância (km)."));
        QVERIFY(saves().isEmpty());
    }

    // Enter in a one-line field saves, as the button does.
    void enterSaves()
    {
        // Nothing is edited before Enter, so this also shows that an unchanged form can be saved.
        StoreSettingsScreen *page = openPage();
        QVERIFY(page);
        QVERIFY(m_window->activate());
        auto *name = page->form()->sectionAs<IdentitySection>()->nameField();
        name->setFocus();
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QVERIFY(waitForSave());
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output is included at the end, after
// the class it refers to. Without it the meta-object code would be missing at link time.
RIDODOR_TEST_MAIN(TestStoreSettingsChecks)
#include "test_store_settings_checks.moc"
