/*
 * Builds the gallery shots of the menu editors. Each shot but the last starts from the menu page
 * drawn over a demo catalog put into the shared state, and a second step then opens a product
 * dialog, a category dialog or an option group on it. The error variants go on to fill in bad
 * values. Dialogs run as detached coroutines, so the event loop has to turn before their widgets
 * are looked up. The last shot is a plain page of schedule pickers. The save callbacks given to
 * the dialogs answer false and store nothing.
 */
#include "gallery_catalog_editors.h"

#include "core/run_detached.h"
#include "dispute_preview.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/picture_chooser.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "views/components/catalog/availability_picker.h"
#include "views/components/catalog/catalog_category_form.h"
#include "views/components/catalog/catalog_picture_block.h"
#include "views/components/catalog/catalog_product_form.h"
#include "views/components/catalog/option_group_editor.h"
#include "views/components/catalog/option_group_editor_row.h"
#include "views/components/catalog/option_group_stepper.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"
#include "views/screens/catalog/catalog_complements_tab.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QSize kEdWindow(1280, 900);

// The server is created and started on the first call and shared by later ones. The pointer is
// never deleted, so picture addresses handed out in one shot still have a server behind them in
// the next.
PreviewPictureServer &edPictures()
{
    static PreviewPictureServer *server = [] {
        auto *s = new PreviewPictureServer();
        s->start();
        return s;
    }();
    return *server;
}

// A picture as if just picked from the disk: a pizza drawn in a few strokes.
PickedPicture edPickedPicture()
{
    QImage image(320, 320, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    image.fill(QColor(0xF3, 0xE2, 0xC7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x9A, 0x4E));
    p.drawEllipse(QPointF(160, 160), 140, 140);
    p.setBrush(QColor(0xC4, 0x44, 0x1F));
    p.drawEllipse(QPointF(160, 160), 118, 118);
    p.setBrush(QColor(0xF7, 0xE9, 0xB5));
    for (const QPointF &c : {QPointF(120, 120), QPointF(200, 130), QPointF(150, 200), QPointF(215, 205), QPointF(100, 190)})
        p.drawEllipse(c, 22, 18);
    p.setBrush(QColor(0x2F, 0x7D, 0x32));
    for (const QPointF &c : {QPointF(160, 100), QPointF(110, 160), QPointF(190, 170), QPointF(170, 235)})
        p.drawEllipse(c, 9, 6);
    // The painter has to let go of the image before it is encoded below.
    p.end();
    // The result holds encoded JPEG bytes, as read from a file, not raw pixels. QBuffer writes
    // straight into the byte array.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return {QStringLiteral("margherita.jpg"), bytes};
}

// The demo menu is written as JSON and goes through Catalog::fromJson, so the editors get objects
// built by the same parser as the catalog set in edPage(). Other functions here rely on its
// content: category id 10, availability ids 7 and 8, and the order of the option groups.
Catalog edMenu()
{
    const std::string photo = edPictures().photo(0).toString().toStdString();
    const std::string borda = edPictures().photo(1).toString().toStdString();
    // Order matters: the shots take the first group, with three options, and the last, with four.
    // The error shot addresses the last one's rows by index, so removing an option there breaks
    // it.
    Json groups = Json::array({
        {{"id", 1}, {"name", "Borda recheada"}, {"min_permitted", 0}, {"max_permitted", 1}, {"used_in", 4}, {"options", Json::array({
             {{"id", 11}, {"name", "Catupiry"}, {"price_cents", 900}, {"image_url", borda}},
             {{"id", 12}, {"name", "Cheddar"}, {"price_cents", 900}},
             {{"id", 13}, {"name", "Chocolate"}, {"price_cents", 1100}}})}},
        {{"id", 2}, {"name", "Ponto da massa"}, {"min_permitted", 1}, {"max_permitted", 1}, {"used_in", 1}, {"options", Json::array({
             {{"id", 21}, {"name", "Fina"}}, {{"id", 22}, {"name", "Tradicional"}}})}},
        {{"id", 3}, {"name", "Adicionais"}, {"min_permitted", 0}, {"max_permitted", 5}, {"used_in", 0}, {"options", Json::array({
             {{"id", 31}, {"name", "Bacon"}, {"price_cents", 600}, {"max_permitted", 2}}, {{"id", 32}, {"name", "Ovo"}, {"price_cents", 300}},
             {{"id", 33}, {"name", "Azeitonas pretas"}, {"price_cents", 250}}, {{"id", 34}, {"name", "Manjericão fresco"}}})}}});
    // Prices are in cents: 4590 is R$ 45,90, set against an original 5290. The product names its
    // option groups by id alone, 2 before 1, while their content stands in the catalog's own list.
    Json product = {{"id", 101}, {"category_id", 10}, {"name", "Margherita"},
                    {"description", "Molho de tomate, muçarela de búfala e manjericão fresco"}, {"price_cents", 4590},
                    {"original_price_cents", 5290}, {"serving", 2}, {"suggested", true}, {"availability_id", 8},
                    {"tags", Json::array({"vegetariano", "mais_pedido"})}, {"images", Json::array({{{"url", photo}}})},
                    {"option_groups", Json::array({{{"id", 2}}, {{"id", 1}}})}};
    Json menu = {
        {"catalog", {{"id", 1}, {"name", "Cardápio"},
                     {"categories", Json::array({{{"id", 10}, {"name", "Pizzas salgadas"}, {"items", Json::array({product})}}})},
                     {"option_groups", groups}}},
        {"merchant", {{"id", 5}, {"name", "Cantina da Marta"}}},
        {"available_tags", Json::array({{{"value", "vegetariano"}, {"label", "Vegetariano"}}, {{"value", "vegano"}, {"label", "Vegano"}},
                                        {{"value", "sem_gluten"}, {"label", "Sem glúten"}}, {{"value", "picante"}, {"label", "Picante"}},
                                        {{"value", "novidade"}, {"label", "Novidade"}}, {{"value", "mais_pedido"}, {"label", "Mais pedido"}}})},
        {"availabilities", Json::array({
             {{"id", 7}, {"name", "Almoço de semana"}, {"hours", Json::array({
                  {{"day_of_week", "monday"}, {"start_time", "11:00"}, {"end_time", "15:00"}},
                  {{"day_of_week", "tuesday"}, {"start_time", "11:00"}, {"end_time", "15:00"}},
                  {{"day_of_week", "wednesday"}, {"start_time", "11:00"}, {"end_time", "15:00"}},
                  {{"day_of_week", "thursday"}, {"start_time", "11:00"}, {"end_time", "15:00"}},
                  {{"day_of_week", "friday"}, {"start_time", "11:00"}, {"end_time", "15:00"}}})}},
             {{"id", 8}, {"name", "Rodízio de sexta e sábado"}, {"start_date", "2026-06-01"}, {"end_date", "2026-07-31"},
              {"hours", Json::array({{{"day_of_week", "friday"}, {"start_time", "18:00"}, {"end_time", "23:30"}},
                                     {{"day_of_week", "saturday"}, {"start_time", "18:00"}, {"end_time", "23:30"}}})}}})}};
    return Catalog::fromJson(menu);
}

// Replaces the shared current user with an authenticated one, so the page is built as for a
// signed-in session.
void edSignedIn()
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta Albuquerque");
    user->authenticated = true;
    currentUser().setValue(user);
}

// Waits for a dialog and drops its yes or no, which turns a Task<bool> into the Task<> handed to
// runDetached. The task is taken by value, so it lives in this coroutine's frame for as long as
// the dialog is open.
QCoro::Task<> edShownOnly(QCoro::Task<bool> dialog)
{
    co_await std::move(dialog);
}

// The user, menu and settings are put in place before the screen is constructed, so it finds them
// from the start. They are process-wide state: setting them on each build keeps one shot from
// inheriting what another left, and settings are reset to none for the same reason.
QWidget *edPage()
{
    edSignedIn();
    catalog().setValue(edMenu());
    storeSettings().setValue(std::nullopt);
    return new CatalogScreen(nullptr, false);
}

// A save callback that ignores the payload, picture and link and answers false at once. The lambda
// captures nothing, so its coroutine has no closure data to outlive.
CatalogProductForm::Save edNoSave()
{
    return [](Json, std::optional<QByteArray>, std::optional<QString>) -> QCoro::Task<bool> { co_return false; };
}

// The product dialog over the menu page; `filled` edits the demo product with a picked picture.
void edOpenProduct(QWidget *root, bool filled, bool errors)
{
    // A fresh copy of the demo menu, separate from the one in the shared state. It has one
    // category with one product, which is what makes the first() calls below valid.
    const Catalog menu = edMenu();
    std::optional<CatalogProduct> product;
    if (filled)
        product = menu.categories.first().items.first();
    // The 10 is the id of the demo category the product belongs to. The call must not wait for the
    // dialog, since nobody will close it, hence the detached run.
    runDetached(edShownOnly(CatalogProductForm::show(root, menu.availabilities, menu.availableTags, 10, edNoSave(),
                                                     menu.optionGroups, product)),
                QStringLiteral("galeria"));
    // Lets the event loop run for 30 ms so the dialog is up before the lookup. If no form is
    // found, the function returns and the page stays as it is.
    QTest::qWait(30);
    auto *form = root->findChild<CatalogProductForm *>();
    if (!form)
        return;
    // The picked file goes in after the form is built, so the product's own picture from the menu
    // is already there when it arrives.
    if (filled)
        form->pictureBlock()->usePicked(edPickedPicture());
    // Three bad inputs: a name of two spaces, link mode switched on before its field is used, and
    // a link with no scheme. The result of payload() is dropped; it is called for its effect on
    // the form.
    if (errors) {
        form->nameField()->setText(QStringLiteral("  "));
        form->pictureBlock()->setLinkMode(true);
        form->pictureBlock()->linkField()->setText(QStringLiteral("www.fotos.com/pizza.jpg"));
        form->payload();
    }
}

// Opens the category dialog over the menu page. A filled one edits the demo category with schedule
// 7 and a description, set here because the JSON gives it neither. A new one gets an empty
// schedule list, so it also shows the form with no schedules to offer.
void edOpenCategory(QWidget *root, bool filled, bool errors)
{
    const Catalog menu = edMenu();
    std::optional<CatalogCategory> category;
    if (filled) {
        category = menu.categories.first();
        category->description = QStringLiteral("Massa de fermentação natural, assada no forno a lenha.");
        category->availabilityId = 7;
    }
    CatalogCategoryForm::Save save = [](QString, QString, std::optional<qint64>) -> QCoro::Task<bool> { co_return false; };
    runDetached(edShownOnly(CatalogCategoryForm::show(root, filled ? menu.availabilities : QList<StoreAvailability>(),
                                                      std::move(save), category)),
                QStringLiteral("galeria"));
    QTest::qWait(30);
    // Submits the form as it was opened. For the error shot that means an empty new category.
    // submit() is a coroutine too, so it is detached like the dialog.
    if (errors)
        if (auto *form = root->findChild<CatalogCategoryForm *>())
            runDetached(edShownOnly(form->submit()), QStringLiteral("galeria"));
}

// The "Complementos" tab with `group` open in the editor.
void edOpenGroup(QWidget *root, std::optional<CatalogOptionGroup> group, bool errors)
{
    auto *page = root->findChild<CatalogScreen *>();
    if (!page)
        return;
    // Index 1 is the option-group tab. It is made current before a group is selected, and the
    // panel is read only after the selection, since select() decides what is shown there.
    page->tabs()->setCurrentIndex(1);
    page->complementsTab()->select(group ? *group : CatalogComplementsTab::newGroup());
    // The cast gives null when the panel is some other widget, and then the error steps are
    // skipped.
    auto *editor = qobject_cast<OptionGroupEditor *>(page->complementsTab()->panel());
    if (!editor || !errors)
        return;
    // Required, 3 of 4, then an option removed: the minimum is left above the maximum; a price
    // and a name that do not read.
    editor->setRequired(true);
    // These steps assume four rows, as in the "Adicionais" group. Both limits go to 4, then row 3
    // ("Manjericão fresco") is removed, leaving indices 0 to 2. Row 1 ("Ovo") gets a price in
    // words and row 2 ("Azeitonas pretas") loses its name. A group with fewer options would put
    // these indices out of range.
    editor->setMaximum(4);
    editor->setMinimum(4);
    editor->removeRow(3);
    editor->rows()[1]->priceField()->setText(QStringLiteral("três reais"));
    editor->rows()[2]->nameField()->setText(QString());
    // Called once after the last change, so whatever it updates sees the bad values together.
    editor->edited();
}

// Stacks four pickers in one page: no schedules at all, schedules with none chosen, the weekday
// lunch schedule (7) chosen, and the one with start and end dates (8) chosen. The ids must exist
// in edMenu().
QWidget *edPickerPage()
{
    const Catalog menu = edMenu();
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("edPickerPage"));
    // The rules select by object name, so the page and card looks do not spread to the pickers
    // inside.
    page->setStyleSheet(QStringLiteral("#edPickerPage { background: %1; } QFrame#edCard { background: %2; border: 1px solid %3; "
                                       "border-radius: 16px; }")
                            .arg(AppColors::css(AppColors::background()), AppColors::css(AppColors::surface()),
                                 AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(16);
    const auto card = [&](const QString &title, AvailabilityPicker *picker) {
        auto *frame = new QFrame(page);
        frame->setObjectName(QStringLiteral("edCard"));
        frame->setMaximumWidth(520);
        auto *inside = new QVBoxLayout(frame);
        inside->setContentsMargins(20, 16, 20, 16);
        auto *heading = new QLabel(title, frame);
        heading->setFont(AppStyles::font(15, QFont::DemiBold));
        inside->addWidget(heading);
        // The picker is created without a parent; from here the frame owns it and deletes it with
        // the page.
        picker->setParent(frame);
        inside->addWidget(picker);
        column->addWidget(frame);
    };
    card(QStringLiteral("Quando aparece"), new AvailabilityPicker({}, std::nullopt, QStringLiteral("este produto")));
    card(QStringLiteral("Quando aparece"), new AvailabilityPicker(menu.availabilities, std::nullopt, QStringLiteral("este produto")));
    card(QStringLiteral("Quando aparece"), new AvailabilityPicker(menu.availabilities, 7, QStringLiteral("esta categoria")));
    card(QStringLiteral("Quando aparece"), new AvailabilityPicker(menu.availabilities, 8, QStringLiteral("este produto")));
    // The stretch takes the spare height, so the cards keep their own size at the top.
    column->addStretch(1);
    return page;
}

// Pairs a fresh menu page with the step that opens an editor on it. The name is read as Latin-1,
// so it should stay plain ASCII.
Gallery::Shot edShot(const char *name, QSize size, std::function<void(QWidget *)> after)
{
    return Gallery::Shot{QString::fromLatin1(name), size, [] { return edPage(); }, std::move(after)};
}
} // namespace

// Listing the shots builds no widgets: the page and the steps are lambdas that run when a shot is
// taken. Names should stay distinct so that shots can be told apart.
QList<Gallery::Shot> GalleryCatalogEditors::shots()
{
    QList<Gallery::Shot> list;
    list << edShot("catalog-product-new", kEdWindow, [](QWidget *root) { edOpenProduct(root, false, false); });
    list << edShot("catalog-product-filled", kEdWindow, [](QWidget *root) { edOpenProduct(root, true, false); });
    list << edShot("catalog-product-narrow", QSize(820, 900), [](QWidget *root) { edOpenProduct(root, true, false); });
    list << edShot("catalog-product-errors", kEdWindow, [](QWidget *root) { edOpenProduct(root, false, true); });
    list << edShot("catalog-category-new", kEdWindow, [](QWidget *root) { edOpenCategory(root, false, false); });
    list << edShot("catalog-category-edit", kEdWindow, [](QWidget *root) { edOpenCategory(root, true, false); });
    list << edShot("catalog-category-errors", kEdWindow, [](QWidget *root) { edOpenCategory(root, false, true); });
    list << edShot("catalog-group-new", kEdWindow, [](QWidget *root) { edOpenGroup(root, std::nullopt, false); });
    // The first group is "Borda recheada", whose first option has a picture; the "many" shots use
    // the last one, with four options and a maximum of 5.
    list << edShot("catalog-group-filled", kEdWindow,
                   [](QWidget *root) { edOpenGroup(root, edMenu().optionGroups.first(), false); });
    list << edShot("catalog-group-many", kEdWindow, [](QWidget *root) { edOpenGroup(root, edMenu().optionGroups.last(), false); });
    list << edShot("catalog-group-errors", kEdWindow, [](QWidget *root) { edOpenGroup(root, edMenu().optionGroups.last(), true); });
    list << edShot("catalog-group-narrow", QSize(760, 900),
                   [](QWidget *root) { edOpenGroup(root, edMenu().optionGroups.last(), false); });
    // This page needs no step after it is built, so the last field is an empty function.
    list << Gallery::Shot{QStringLiteral("catalog-schedule-picker"), QSize(900, 760), [] { return edPickerPage(); }, {}};
    return list;
}
