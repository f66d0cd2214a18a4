/*
 * Produces the pictures of the store settings screen: each section, several window sizes, and
 * states such as errors, a changed link and loading. A builder turns literal JSON into a
 * StoreSettings, puts it in the shared storeSettings() state and only then creates the screen.
 * Where a shot needs more, a second function finds the StoreForm under the root and works its
 * controls as a user would. That state is overwritten by every picture, so a screen has to be
 * built right before it is shown, not ahead of time.
 */
#include "gallery_store_settings.h"

#include "controllers/catalog_controller.h"
#include "core/run_detached.h"
#include "dispute_preview.h"
#include "repositories/catalog_state.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/store_settings/choice_chips.h"
#include "views/components/store_settings/delivery_section.h"
#include "views/components/store_settings/distance_band_row.h"
#include "views/components/store_settings/identity_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/screens/store_settings/store_settings_screen.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QTcpServer>
#include <QTest>

namespace {
const QSize kStoreWindow(1280, 1000);
const QSize kStoreNarrow(760, 1000);
// The page's share of the default window (1280×720) and of a common laptop screen (1366×768),
// beside the side bar at its full width.
const QList<std::pair<QString, QSize>> kStoreDefaultWindows{{QStringLiteral("1280x720"), QSize(1280 - 260, 720)},
                                                             {QStringLiteral("1366x768"), QSize(1366 - 260, 768)}};

// The initialiser runs once, on the first call, so the server is started before anyone asks it for
// a photo address. It is never deleted and serves all the pictures of the run.
PreviewPictureServer &storePictures()
{
    static PreviewPictureServer *server = [] {
        auto *s = new PreviewPictureServer();
        s->start();
        return s;
    }();
    return *server;
}

// The flag decides four values together: the address and opening hours steps, published and
// can_publish. With false, two of the four steps are done (link and payment); with true, all four
// are.
StoreSettings storeDemo(bool published)
{
    const std::string logo = storePictures().photo(1).toString().toStdString();
    const std::string cover = storePictures().photo(0).toString().toStdString();
    // Brace lists made only of pairs that start with a string become JSON objects. Json::array
    // states that the outer list is an array, whatever its items look like.
    Json steps = Json::array({{{"key", "link"}, {"label", "Escolha o link do cardápio"}, {"done", true}},
                              {{"key", "endereco"}, {"label", "Cadastre o endereço da loja"}, {"done", published}},
                              {{"key", "horario"}, {"label", "Cadastre o horário de funcionamento"}, {"done", published}},
                              {{"key", "pagamento"}, {"label", "Escolha as formas de pagamento"}, {"done", true}}});
    // The data is chosen to give the sections something to show. Friday runs from 18:00 to 01:00,
    // past midnight, and Saturday has two periods. The delivery areas hold three neighborhoods and
    // two distance bands (3 km and 6.5 km) although the mode is neighborhood, so the shots that
    // switch to distance already have bands in the data. Fees are in cents: 500 is 5.00.
    Json store = {
        {"merchant", {{"name", "Cantina da Marta"}, {"slug", "cantina-da-marta"}, {"storefront_domain", "cardapio.ridodor.app"},
                      {"timezone", "America/Sao_Paulo"}}},
        {"profile", {{"description", "Massas frescas e pizzas de forno a lenha desde 1998."}, {"notice", "Fechados no Natal, voltamos dia 26!"},
                     {"notice_until", "2026-12-10T23:59:00"}, {"notice_active", false}, {"brand_color", "#C2410C"},
                     {"logo_url", logo}, {"cover_url", cover}, {"phone", "3132214455"}, {"whatsapp", "31988887777"},
                     {"latitude", -19.9386}, {"longitude", -43.9355},
                     {"formatted_address", "Rua Pernambuco, 1020 - Savassi, Belo Horizonte - MG"}}},
        {"available_timezones", Json::array({{{"value", "America/Sao_Paulo"}, {"label", "Brasília (GMT-3)"}},
                                             {{"value", "America/Manaus"}, {"label", "Manaus (GMT-4)"}}})},
        {"channel", {{"min_order_cents", 3000}, {"preparation_minutes", 25}, {"accepts_scheduling", true}, {"delivery_minutes", 35},
                     {"delivery_fee_mode", "neighborhood"}, {"courier_extra_fee_cents", 200}}},
        {"courier_available", true},
        {"maps_available", true},
        {"activation", {{"published", published}, {"can_publish", published}, {"steps", steps}}},
        {"takeout", {{"enabled", true}, {"min_order_cents", 0}, {"preparation_minutes", 15},
                     {"hours", Json::array({{{"day_of_week", "saturday"}, {"start_time", "11:00"}, {"end_time", "15:00"}},
                                            {{"day_of_week", "sunday"}, {"start_time", "11:00"}, {"end_time", "15:00"}}})}}},
        {"hours", Json::array({{{"day_of_week", "tuesday"}, {"start_time", "18:00"}, {"end_time", "23:00"}},
                               {{"day_of_week", "wednesday"}, {"start_time", "18:00"}, {"end_time", "23:00"}},
                               {{"day_of_week", "friday"}, {"start_time", "18:00"}, {"end_time", "01:00"}},
                               {{"day_of_week", "saturday"}, {"start_time", "11:30"}, {"end_time", "15:00"}},
                               {{"day_of_week", "saturday"}, {"start_time", "18:00"}, {"end_time", "01:00"}}})},
        {"delivery_areas", Json::array({
             {{"kind", "neighborhood"}, {"neighborhood", "Savassi"}, {"fee_cents", 500}},
             {{"kind", "neighborhood"}, {"neighborhood", "Funcionários"}, {"fee_cents", 700}},
             {{"kind", "neighborhood"}, {"neighborhood", "Lourdes"}, {"fee_cents", 800}},
             {{"kind", "radius"}, {"max_distance_km", 3}, {"fee_cents", 600}},
             {{"kind", "radius"}, {"max_distance_km", 6.5}, {"fee_cents", 1000}}})},
        {"payment_methods", Json::array({{{"method", "pix_key"}, {"instructions", "pix@cantinadamarta.com.br"}},
                                         {{"method", "cash"}}})},
        {"is_open", false},
        {"next_opening_at", "2026-12-15T18:00:00"},
        {"available_payment_methods", Json::array({{{"value", "pix_key"}, {"label", "Pix (chave)"}},
                                                   {{"value", "cash"}, {"label", "Dinheiro"}},
                                                   {{"value", "credit_card"}, {"label", "Cartão de crédito na entrega"}},
                                                   {{"value", "debit_card"}, {"label", "Cartão de débito na entrega"}},
                                                   {{"value", "meal_voucher"}, {"label", "Vale-refeição"}}})},
    };
    // The data passes through fromJson, so the keys above must be the ones it reads.
    return StoreSettings::fromJson(store);
}

// Without settings the shared state is left with no value, which is how the loading picture is
// made. Without a section the screen keeps the view it opens with.
QWidget *storePage(std::optional<StoreSettings> settings, std::optional<SecaoDaLoja> section = std::nullopt)
{
    // Set before the screen is constructed, so the screen finds this picture's data from the start
    // and not what the previous picture left behind.
    storeSettings().setValue(std::move(settings));
    auto *page = new StoreSettingsScreen(nullptr, false);
    // Selecting is a step of its own: in the narrow window, one shot leaves it out to show the
    // list and another selects identity to show that section.
    if (section)
        page->select(section);
    return page;
}

// findChild looks only at descendants, so the screen must sit inside root; passing the screen
// itself would give null. The callers test the result before they use it.
StoreForm *storeForm(QWidget *root)
{
    auto *page = root->findChild<StoreSettingsScreen *>();
    return page ? page->form() : nullptr;
}
} // namespace

QList<Gallery::Shot> GalleryStoreSettings::shots()
{
    using Shot = Gallery::Shot;
    QList<Shot> list;
    // Makes a shot of one section, using the unpublished store. The section is captured by value
    // because the builder runs long after this call has returned. A shot without a second function
    // gets an empty one.
    const auto section = [](const QString &name, QSize size, SecaoDaLoja which, std::function<void(QWidget *)> after = {}) {
        return Shot{name, size, [which] { return storePage(storeDemo(false), which); }, std::move(after)};
    };
    list << Shot{QStringLiteral("store-settings-identity"), kStoreWindow, [] { return storePage(storeDemo(false)); }, {}};
    list << Shot{QStringLiteral("store-settings-published"), kStoreWindow, [] { return storePage(storeDemo(true)); }, {}};
    list << Shot{QStringLiteral("store-settings-list-narrow"), kStoreNarrow, [] { return storePage(storeDemo(false)); }, {}};
    list << section(QStringLiteral("store-settings-identity-narrow"), kStoreNarrow, SecaoDaLoja::identidade);
    list << section(QStringLiteral("store-settings-location"), kStoreWindow, SecaoDaLoja::local);
    list << section(QStringLiteral("store-settings-delivery"), QSize(1280, 1500), SecaoDaLoja::entrega);
    list << section(QStringLiteral("store-settings-delivery-narrow"), QSize(760, 1500), SecaoDaLoja::entrega);
    list << section(QStringLiteral("store-settings-delivery-distance"), QSize(1280, 1200), SecaoDaLoja::entrega, [](QWidget *root) {
        StoreForm *form = storeForm(root);
        if (!form)
            return;
        // sectionAs relies on the delivery section being the one on show, which the shot ensures
        // by selecting entrega when the page is built.
        auto *delivery = form->sectionAs<DeliverySection>();
        // The mode is switched before a band is added, so the new row goes into the list on show.
        // The chip is looked up by its key and clicked without a check, so the key must exist.
        delivery->modeChips()->chip(QStringLiteral("distance"))->click();
        // Adding the band first also guarantees that last() has a row to return. The demo data
        // brings two bands, so the new one comes after them and the saved ones keep their values.
        delivery->addBand();
        delivery->bandRows().last()->findChild<CustomTextField *>(QStringLiteral("bandDistance"))->setText(QStringLiteral("dez"));
        // "dez" is a word where a number is expected. Calling validate() directly brings up the
        // field's error without going through the save button.
        delivery->validate();
    });
    list << section(QStringLiteral("store-settings-delivery-courier"), kStoreWindow, SecaoDaLoja::entrega, [](QWidget *root) {
        if (StoreForm *form = storeForm(root))
            form->sectionAs<DeliverySection>()->modeChips()->chip(QStringLiteral("courier"))->click();
    });
    list << section(QStringLiteral("store-settings-pickup"), QSize(1280, 1300), SecaoDaLoja::retirada);
    list << section(QStringLiteral("store-settings-payment"), kStoreWindow, SecaoDaLoja::pagamento);
    list << section(QStringLiteral("store-settings-notice"), kStoreWindow, SecaoDaLoja::aviso, [](QWidget *root) {
        // The saved end has passed: its date is before today, and the check says so.
        if (StoreForm *form = storeForm(root))
            form->section()->validate();
    });
    list << section(QStringLiteral("store-settings-identity-errors"), kStoreWindow, SecaoDaLoja::identidade, [](QWidget *root) {
        StoreForm *form = storeForm(root);
        if (!form)
            return;
        auto *identity = form->sectionAs<IdentitySection>();
        // Three things are prepared before the check: an empty name, a colour with five digits
        // after the # where the saved #C2410C has six, and the link editor opened with its text
        // unchanged.
        identity->nameField()->setText(QString());
        identity->colorField()->codeField()->setText(QStringLiteral("#C2410"));
        identity->editSlugButton()->click();
        form->section()->validate();
    });
    list << section(QStringLiteral("store-settings-slug-confirm"), kStoreWindow, SecaoDaLoja::identidade, [](QWidget *root) {
        StoreForm *form = storeForm(root);
        if (!form)
            return;
        auto *identity = form->sectionAs<IdentitySection>();
        // The editor is opened before the text is set. The new link has to differ from the saved
        // cantina-da-marta, or there would be no change to confirm. Unlike the error shots, this
        // one clicks the form's save button, because the confirmation belongs to saving.
        identity->editSlugButton()->click();
        identity->slugField()->setText(QStringLiteral("cantina-marta-savassi"));
        form->saveButton()->click();
    });
    // No settings at all, so the screen has nothing to show yet and stays in its waiting state.
    list << Shot{QStringLiteral("store-settings-loading"), kStoreWindow, [] { return storePage(std::nullopt); }, {}};
    // Gives seven shots for each window, fourteen in all. The name carries the window's size while
    // the shot uses the page's share of it: store-settings-identity-1280x720 is taken at 1020×720,
    // which is 1280 less the 260 px of the side bar.
    for (const auto &[window, size] : kStoreDefaultWindows) {
        for (const auto &[name, which] : {std::pair{"identity", SecaoDaLoja::identidade}, std::pair{"location", SecaoDaLoja::local},
                                          std::pair{"delivery", SecaoDaLoja::entrega}, std::pair{"pickup", SecaoDaLoja::retirada},
                                          std::pair{"payment", SecaoDaLoja::pagamento}, std::pair{"notice", SecaoDaLoja::aviso}})
            list << section(QStringLiteral("store-settings-%1-%2").arg(QLatin1String(name), window), size, which);
        // The bottom of the delivery card, where its save button is.
        list << section(QStringLiteral("store-settings-delivery-end-%1").arg(window), size, SecaoDaLoja::entrega, [](QWidget *root) {
            // The distance mode is chosen before scrolling, since changing the mode changes what
            // the card holds and so where its save button lies.
            if (StoreForm *form = storeForm(root)) {
                form->sectionAs<DeliverySection>()->modeChips()->chip(QStringLiteral("distance"))->click();
                // The scroll area is found by its object name. If that name changes, nothing
                // fails; the picture just shows the top of the card instead of the end.
                if (auto *scroll = root->findChild<QScrollArea *>(QStringLiteral("storeSectionContent")))
                    scroll->ensureWidgetVisible(form->saveButton());
            }
        });
    }
    return list;
}
