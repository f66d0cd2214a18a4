// The product dialog against the fake server: the body it sends (keys in order), the picture as a
// file part, what it refuses, and that "Cancelar" leaves the product as it was.
#include "test_registry.h"
#include "core/timing.h"
#include "catalog_editors_fixtures.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "multipart_form.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/catalog/availability_picker.h"
#include "views/components/catalog/catalog_group_pick_card.h"
#include "views/components/catalog/catalog_picture_block.h"
#include "views/components/catalog/catalog_picture_preview.h"
#include "views/components/catalog/catalog_product_form.h"
#include "views/components/catalog/catalog_tag_chip.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/screens/catalog/catalog_add_product_band.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_product_tile.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace CatalogEditorsFixtures;

namespace {
// Looks the product up in the fixture menu, not in the shared catalog state, and returns a copy.
// An id the menu lacks gives nullopt, which openForm reads as "new product".
std::optional<CatalogProduct> productFormProduct(qint64 id)
{
    for (const CatalogProduct &p : menu().allProducts())
        if (p.id == id)
            return p;
    return std::nullopt;
}

// The body with one more key at its end.
QByteArray productBodyWith(QByteArray body, const char *extra)
{
    // Drops the closing brace, so the new key lands inside the object and the brace is put back
    // after it. The extra text must bring its own leading comma: {"a":1} with ,"b":2 becomes
    // {"a":1,"b":2}.
    body.chop(1);
    return body + extra + QByteArrayLiteral("\x7d");
}

// One edit of the form, written as the table reads: "name=…", "price=…" (digits as typed),
// "fullprice=…", "serving=…", "description=…", "remove", "link=…", "linkoff", "group=<id>",
// "tag=<value>", "suggested", "schedule=<id>" or "schedule=".
void productFormStep(CatalogProductForm *form, const QString &step)
{
    // The text before the first '=' is the key. A step without '=', such as "remove", is all key
    // and has an empty value.
    const QString key = step.section(QLatin1Char('='), 0, 0);
    // Takes everything after the first '=', so a value may hold further '=' signs. Spaces are
    // kept, which lets a row check that the form trims them.
    const QString value = step.section(QLatin1Char('='), 1);
    if (key == QLatin1String("name"))
        form->nameField()->setText(value);
    else if (key == QLatin1String("description"))
        form->descriptionField()->setText(value);
    else if (key == QLatin1String("price"))
        form->priceField()->setText(value);
    else if (key == QLatin1String("fullprice"))
        form->fullPriceField()->setText(value);
    else if (key == QLatin1String("serving"))
        form->servingField()->setText(value);
    else if (key == QLatin1String("remove"))
        QTest::mouseClick(form->pictureBlock()->removeButton(), Qt::LeftButton);
    else if (key == QLatin1String("link")) {
        // The toggle flips between file and link, so it is clicked only when the block is not in
        // link mode yet. A blind click on a second "link=" step would hide the field about to be
        // filled. "linkoff" clicks without asking, so it has to follow a "link=" step.
        if (!form->pictureBlock()->linkMode())
            QTest::mouseClick(form->pictureBlock()->linkToggle(), Qt::LeftButton);
        form->pictureBlock()->linkField()->setText(value);
    } else if (key == QLatin1String("linkoff"))
        QTest::mouseClick(form->pictureBlock()->linkToggle(), Qt::LeftButton);
    else if (key == QLatin1String("group")) {
        // An id with no card clicks nothing and raises no error here; the mistake shows up later,
        // when the sent body is compared.
        for (CatalogGroupPickCard *card : form->groupCards())
            if (card->groupId() == value.toLongLong())
                QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() - 10, card->height() / 2));
    } else if (key == QLatin1String("tag")) {
        // A click toggles the chip: "tag=vegetariano" on a product that already has that tag takes
        // it off.
        for (CatalogTagChip *chip : form->tagChips())
            if (chip->value() == value)
                QTest::mouseClick(chip, Qt::LeftButton);
    } else if (key == QLatin1String("suggested"))
        QTest::mouseClick(form->suggestedSwitch(), Qt::LeftButton);
    else if (key == QLatin1String("schedule"))
        form->availabilityPicker()->select()->setValue(value.isEmpty() ? QVariant() : QVariant::fromValue<qint64>(value.toLongLong()));
    else
        qFatal("unknown step %s", qPrintable(step));
}
} // namespace

// Drives the real product dialog through clicks and text, then checks what reached the fake
// server. Most tests go through openForm, edit with productFormStep, and close with
// saveAndWaitClosed before looking at onlySave. The server lives for the whole run but is reset
// before every test, while each opening of the dialog builds a new window. Lookups go through
// root(), so a window must exist first.
class TestCatalogEditorsProduct : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once in initTestCase and reset in init, so its request log covers the current test
    // or data row alone.
    FakeHttpServer m_server;
    // Supplies the pictures on disk: a valid PNG, one that is too large and one that is not a
    // picture.
    PictureFiles m_files;
    // Declared last, so it is destroyed before the server and the files. Assigning a new window
    // destroys the previous one along with its dialog, and form pointers taken from it must not be
    // used afterwards.
    std::unique_ptr<AppWindow> m_window;

    // Dereferences m_window, so it is valid only after openForm or after a test has made its own
    // window.
    QWidget *root() const { return m_window->root.get(); }

    // Opens the dialog the way the page does, saving through the shared controller.
    CatalogProductForm *openForm(std::optional<CatalogProduct> product, QSize window = QSize(1280, 860))
    {
        // Every call starts from a fresh window, so nothing typed in an earlier form can carry
        // over in its widgets.
        m_window = std::make_unique<AppWindow>(window);
        const Catalog held = menu();
        // The id decides between creating and updating: without one the save goes to
        // /api/catalog/items, with 101 it goes to /api/catalog/items/101.
        const std::optional<qint64> id = product ? std::optional<qint64>(product->id) : std::nullopt;
        auto controller = CatalogController::instance();
        // Captures by value because the callback runs when the save button is clicked, long after
        // this function and its locals are gone.
        CatalogProductForm::Save save = [controller, id](Json payload, std::optional<QByteArray> bytes, std::optional<QString> name) {
            return controller->doSaveProduct(std::move(payload), std::move(bytes), std::move(name), id);
        };
        // The dialog is run detached so that the test gets control back while it is open and can
        // work the form. The literal 10 is the category, and comes back as "category_id":10 in the
        // expected bodies.
        runDetached(shown(CatalogProductForm::show(root(), held.availabilities, held.availableTags, 10, std::move(save),
                                             held.optionGroups, product)),
                    QStringLiteral("teste"));
        // Lets the event loop run so that the dialog is built before it is searched for.
        QTest::qWait(30);
        // Gives nullptr when no form appeared, which is why callers check the pointer before using
        // it.
        return root()->findChild<CatalogProductForm *>();
    }

    // Finds the single request to the items routes. It returns nullptr both when there was none
    // and when there were several, so one QVERIFY on the result also rules out a double save.
    const FakeHttpServer::Request *onlySave() const
    {
        // Matching on the prefix covers creation and updates alike, while the menu reload at
        // /api/catalog is left out because its path is shorter than the prefix.
        const FakeHttpServer::Request *found = nullptr;
        for (const auto &r : m_server.requests())
            if (r.path.startsWith(QLatin1String("/api/catalog/items"))) {
                if (found)
                    return nullptr;
                found = &r;
            }
        return found;
    }

    // Clicks save and keeps the event loop running until no dialog is left, for at most 10
    // seconds. A refused save leaves the dialog open, so the result is then false.
    bool saveAndWaitClosed(CatalogProductForm *form)
    {
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return !topDialog(root()); }, 10000);
    }

private slots:
    // Runs once before all tests; if a check fails here, Qt Test skips every test function.
    void initTestCase()
    {
        // Notices stay up their real 6 s: the tests read them after the save's reload.
        Timing::setScale(1.0);
        // The server has to be listening before the next line, which exports its address for the
        // application to use as backend.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // Runs before every test function and every data row, so each starts with the same answers,
    // user and menu.
    void init()
    {
        // Clears earlier requests as well as answers; several tests assert that the request log is
        // empty.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.onJson("POST", "/api/catalog/items", 201, kSavedProduct);
        m_server.onJson("PUT", "/api/catalog/items/101", 200, kSavedProduct);
        // An edit with a file travels as POST to the product's own path, so that route needs an
        // answer next to PUT.
        m_server.onJson("POST", "/api/catalog/items/101", 200, kSavedProduct);
        currentUser().setValue(editorUser());
        // The user and the menu are put straight into the state, so opening the form needs no
        // request and an empty log really means that nothing was sent.
        catalog().setValue(menu());
    }

    // Runs after failed tests too, so a dialog left open cannot leak into the next one.
    void cleanup()
    {
        // The window goes first, so no widget is left to react while controllers are reset and the
        // state is emptied.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    // The body the backend gets, key for key and in order, for the edits an operator makes.
    void savedBody_data()
    {
        QTest::addColumn<qint64>("productId"); // 0: a new product
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The body for product 101 with no edits. Later rows derive theirs with replace(), which
        // changes nothing when the text is not found, so the fragments there must match this one
        // to the letter.
        const QByteArray untouched =
            R"({"category_id":10,"name":"Margherita","description":"Molho, muçarela e manjericão","price_cents":4500,)"
            R"("original_price_cents":5200,"option_group_ids":[2,1],"tags":["vegetariano"],"serving":2,"suggested":true,)"
            R"("availability_id":7})";
        // Shows the defaults of a new product: empty text and lists, null for missing numbers. The
        // name loses its outer spaces, and the typed digits 4590 are already cents.
        QTest::newRow("new product, only what is required")
            << qint64(0) << QStringList{"name=  Pizza portuguesa  ", "price=4590"} << QByteArray("POST") << "/api/catalog/items"
            << QByteArray(R"({"category_id":10,"name":"Pizza portuguesa","description":"","price_cents":4590,)"
                          R"("original_price_cents":null,"option_group_ids":[],"tags":[],"serving":null,"suggested":false,)"
                          R"("availability_id":null})");
        // Leaving out both remove_image and image_url is how an edit says that the picture stays
        // as it is.
        QTest::newRow("edit without touching anything: no picture keys")
            << qint64(101) << QStringList{} << QByteArray("PUT") << "/api/catalog/items/101" << untouched;
        // An emptied field must be sent as an explicit null; an omitted key or a 0 would fail the
        // comparison.
        QTest::newRow("cleared serving and full price travel as null")
            << qint64(101) << QStringList{"serving=", "fullprice="} << QByteArray("PUT") << "/api/catalog/items/101"
            << QByteArray(untouched).replace(R"("original_price_cents":5200)", R"("original_price_cents":null)")
                   .replace(R"("serving":2)", R"("serving":null)");
        // Traced from [2,1]: unticking 2 leaves [1], ticking 3 gives [1,3], ticking 2 again gives
        // [1,3,2]. Selection order matters, not the order of the cards.
        QTest::newRow("a group unticked and ticked again goes last")
            << qint64(101) << QStringList{"group=2", "group=3", "group=2"} << QByteArray("PUT") << "/api/catalog/items/101"
            << QByteArray(untouched).replace(R"("option_group_ids":[2,1])", R"("option_group_ids":[1,3,2])");
        // Starting from vegetariano, picante is added, vegetariano is toggled off and vegano is
        // added, which leaves picante, vegano.
        QTest::newRow("tags in the order they were chosen")
            << qint64(101) << QStringList{"tag=picante", "tag=vegetariano", "tag=vegano"} << QByteArray("PUT")
            << "/api/catalog/items/101" << QByteArray(untouched).replace(R"("tags":["vegetariano"])", R"("tags":["picante","vegano"])");
        QTest::newRow("Remover sends remove_image")
            << qint64(101) << QStringList{"remove"} << QByteArray("PUT") << "/api/catalog/items/101"
            << productBodyWith(untouched, R"(,"remove_image":true)");
        // The link takes the place of remove_image, so the two keys are not sent together, and the
        // spaces around the address are trimmed.
        QTest::newRow("a pasted link replaces the removal")
            << qint64(101) << QStringList{"remove", "link=  https://fotos.exemplo.com/m.jpg "} << QByteArray("PUT")
            << "/api/catalog/items/101" << productBodyWith(untouched, ",\"image_url\":\"https://fotos.exemplo.com/m.jpg\"");
        // The field was filled, but the mode at the time of saving decides, so the body equals the
        // untouched one.
        QTest::newRow("a link left behind by \"Usar arquivo\" is not sent")
            << qint64(101) << QStringList{"link=https://fotos.exemplo.com/m.jpg", "linkoff"} << QByteArray("PUT")
            << "/api/catalog/items/101" << untouched;
        // Both keys are replaced in one go because they are neighbours at the end of the body.
        QTest::newRow("schedule cleared, suggestion off")
            << qint64(101) << QStringList{"schedule=", "suggested"} << QByteArray("PUT") << "/api/catalog/items/101"
            << QByteArray(untouched).replace(R"("suggested":true,"availability_id":7)", R"("suggested":false,"availability_id":null)");
        // No step touches the picker, so the null comes from the form itself and not from an edit.
        QTest::newRow("a schedule that no longer exists is saved as none")
            << qint64(102) << QStringList{} << QByteArray("PUT") << "/api/catalog/items/102"
            << QByteArray(R"({"category_id":10,"name":"Calabresa","description":"","price_cents":4800,"original_price_cents":null,)"
                          R"("option_group_ids":[],"tags":[],"serving":null,"suggested":false,"availability_id":null})");
    }
    void savedBody()
    {
        QFETCH(qint64, productId);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // init only prepares answers for product 101; the last row saves product 102.
        m_server.onJson("PUT", "/api/catalog/items/102", 200, kSavedProduct);
        // Id 0 stands for a new product and opens the form empty.
        CatalogProductForm *form = openForm(productId ? productFormProduct(productId) : std::nullopt);
        QVERIFY(form);
        for (const QString &step : steps)
            productFormStep(form, step);
        QVERIFY(saveAndWaitClosed(form));
        const FakeHttpServer::Request *r = onlySave();
        QVERIFY(r);
        QCOMPARE(r->method, method);
        QCOMPARE(r->path, path);
        // Parsing and dumping brings the expected text into the compact form of a sent body.
        // Comparing text rather than parsed values is what makes the order of the keys count.
        QCOMPARE(QString::fromUtf8(r->body), QString::fromStdString(Json::parse(body.toStdString()).dump()));
        QVERIFY(anyToastSays(root(), ToastCard::Kind::success, productId ? QStringLiteral("Produto atualizado!")
                                                                         : QStringLiteral("Produto criado!")));
    }

    // With a file picked, the product goes as a form: the fields flattened, the file's own bytes
    // under "image", and "_method" PUT for an edit.
    void pictureGoesAsFilePart_data()
    {
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<QString>("path");
        QTest::newRow("new") << qint64(0) << "/api/catalog/items";
        QTest::newRow("edit") << qint64(101) << "/api/catalog/items/101";
    }
    void pictureGoesAsFilePart()
    {
        QFETCH(qint64, productId);
        QFETCH(QString, path);
        CatalogProductForm *form = openForm(productId ? productFormProduct(productId) : std::nullopt);
        QVERIFY(form);
        productFormStep(form, QStringLiteral("name=Pizza de rúcula"));
        productFormStep(form, QStringLiteral("price=5290"));
        // "Remover" first: picking a file afterwards takes the removal back.
        if (productId)
            productFormStep(form, QStringLiteral("remove"));
        // The accent and the quotes in the name put the file part's header to the test, where the
        // filename itself is wrapped in quotes.
        const QString file = m_files.png(QStringLiteral("rúcula \"nova\".png"));
        const std::optional<PickedPicture> picked = PictureChooser::load(file);
        QVERIFY(picked);
        // Hands the picture over directly, without the system's chooser, which has its own test
        // below.
        form->pictureBlock()->usePicked(*picked);
        QVERIFY(!form->pictureBlock()->removeFlag());
        QCOMPARE(form->pictureBlock()->preview()->shows(), CatalogPicturePreview::Shows::pickedBytes);
        QCOMPARE(form->pictureBlock()->chooseButton()->text(), QStringLiteral("Trocar"));
        QVERIFY(saveAndWaitClosed(form));

        const FakeHttpServer::Request *r = onlySave();
        QVERIFY(r);
        // Both cases use POST. An edit is told apart by its path and by the "_method" field.
        QCOMPARE(r->method, QByteArray("POST"));
        QCOMPARE(r->path, path);
        const MultipartForm sent = MultipartForm::parse(r->header("content-type"), r->body);
        QVERIFY(sent.valid);
        const auto images = sent.named(QStringLiteral("image"));
        QCOMPARE(images.size(), 1);
        // The part must equal the file byte for byte, so the picture may not be re-encoded on the
        // way.
        QCOMPARE(images[0].body, PictureFiles::bytesOf(file));
        QCOMPARE(images[0].contentType, QByteArray("image/png"));
        // Checks the name only up to the first quote, leaving open how the quotes themselves are
        // written.
        QVERIFY(images[0].filename->startsWith(QStringLiteral("rúcula ")));
        const auto fields = sent.fields();
        QVERIFY(fields.contains(qMakePair(QStringLiteral("name"), QStringLiteral("Pizza de rúcula"))));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("price_cents"), QStringLiteral("5290"))));
        // Compares two booleans, so it fails in both directions: an edit without "_method", or a
        // new product that carries it.
        QCOMPARE(fields.contains(qMakePair(QStringLiteral("_method"), QStringLiteral("PUT"))), productId != 0);
        for (const auto &[name, value] : fields)
            QVERIFY2(name != QLatin1String("remove_image") && name != QLatin1String("image_url"), qPrintable(name));
    }

    // The system's chooser: a good picture is taken; one too large or unreadable is refused with a
    // notice before anything is uploaded, and the form stays as it was.
    void chooserRefusesWhatCannotBeSent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notice"); // empty: accepted
        QTest::newRow("a picture") << "png" << QString();
        QTest::newRow("over 10 MB") << "large" << QStringLiteral("Imagem muito grande");
        QTest::newRow("not a picture") << "text" << QStringLiteral("Não foi possível usar esta imagem");
        QTest::newRow("cancelled") << "cancel" << QString();
    }
    void chooserRefusesWhatCannotBeSent()
    {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        CatalogProductForm *form = openForm(std::nullopt);
        QVERIFY(form);
        CatalogPictureBlock *block = form->pictureBlock();
        QCOMPARE(block->chooseButton()->text(), QStringLiteral("Escolher imagem"));
        QVERIFY(!block->removeButton()->isVisibleTo(form));
        // A cancelled chooser is played by an empty path, the same as no file chosen.
        const QString file = kind == QLatin1String("png")     ? m_files.png()
                             : kind == QLatin1String("large") ? m_files.tooLarge()
                             : kind == QLatin1String("text")  ? m_files.notAPicture()
                                                              : QString();
        QTest::mouseClick(block->chooseButton(), Qt::LeftButton);
        QVERIFY(answerChooser(file));
        const bool taken = kind == QLatin1String("png");
        // Of the four rows only the PNG ends up as picked; the other three must leave the block
        // with nothing.
        QCOMPARE(block->picked().has_value(), taken);
        QCOMPARE(block->preview()->shows(), taken ? CatalogPicturePreview::Shows::pickedBytes : CatalogPicturePreview::Shows::nothing);
        if (taken)
            QCOMPARE(block->picked()->bytes, PictureFiles::bytesOf(file));
        if (!notice.isEmpty())
            QVERIFY(anyToastSays(root(), ToastCard::Kind::error, notice));
        // Holds for the accepted picture too: choosing a file uploads nothing until the product is
        // saved.
        QVERIFY(m_server.requests().isEmpty());
    }

    // Three faults at once: a name of spaces only, a price never filled in and a link that is not
    // http. Every field must show its own message, so the check may not stop at the first error.
    void refusesWhatItCannotRead()
    {
        CatalogProductForm *form = openForm(std::nullopt);
        QVERIFY(form);
        productFormStep(form, QStringLiteral("name=   "));
        productFormStep(form, QStringLiteral("link=file:///etc/passwd"));
        // A widget reports focus only inside an active window, so the last check would fail
        // without this.
        QVERIFY(m_window->activate());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(form->nameField()->errorText(), QStringLiteral("Informe o nome"));
        QCOMPARE(form->priceField()->errorText(), QStringLiteral("Informe o preço"));
        QCOMPARE(form->pictureBlock()->linkField()->errorText(), QStringLiteral("Use um link que comece com http:// ou https://"));
        QVERIFY(topDialog(root()));
        QVERIFY(m_server.requests().isEmpty());
        // The keyboard lands on the first field to fix: the picture's link sits above the name.
        QVERIFY(form->pictureBlock()->linkField()->lineEdit()->hasFocus());
    }

    // Letters cannot get into "Serve quantas pessoas", nor a fourth digit.
    void servingTakesThreeDigits()
    {
        CatalogProductForm *form = openForm(std::nullopt);
        QVERIFY(form);
        // Traced key by key: the letters are dropped, 1, 2 and 3 are taken, and 4 is refused as
        // the fourth digit.
        QTest::keyClicks(form->servingField()->lineEdit(), QStringLiteral("a1b2c3d4"));
        QCOMPARE(form->servingField()->text(), QStringLiteral("123"));
    }

    // "Cancelar" after editing everything: no request, the product and its picture as they were,
    // and the next opening starts from the saved product.
    void cancelLeavesTheProductAsItWas()
    {
        // A copy taken before any edit. It serves as the reference afterwards and as the product
        // for the second opening.
        const CatalogProduct before = *productFormProduct(101);
        CatalogProductForm *form = openForm(before);
        QVERIFY(form);
        QCOMPARE(form->pictureBlock()->preview()->shows(), CatalogPicturePreview::Shows::address);
        for (const QString &step : {QStringLiteral("name=Outro"), QStringLiteral("price=1"), QStringLiteral("group=3"),
                                    QStringLiteral("tag=vegano"), QStringLiteral("remove")})
            productFormStep(form, step);
        // Comes after "remove", so the form is abandoned with a picked file, the state most likely
        // to leak into the next opening.
        form->pictureBlock()->usePicked(*PictureChooser::load(m_files.png()));
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !topDialog(root()); }, 5000));
        QVERIFY(m_server.requests().isEmpty());
        const CatalogProduct after = *productFormProduct(101);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.imageUrl, before.imageUrl);

        // Builds a new window and form; the old pointer is replaced here because its form is gone.
        form = openForm(before);
        QVERIFY(form);
        QCOMPARE(form->nameField()->text(), QStringLiteral("Margherita"));
        QVERIFY(!form->pictureBlock()->picked());
        QVERIFY(!form->pictureBlock()->removeFlag());
        QCOMPARE(form->pictureBlock()->preview()->shows(), CatalogPicturePreview::Shows::address);
        QCOMPARE(form->selectedGroups(), (QList<qint64>{2, 1}));
        // Saving without edits shows that the picked file was dropped for good and not merely
        // hidden from the preview.
        QVERIFY(saveAndWaitClosed(form));
        // The abandoned file is not uploaded by this save.
        QVERIFY(!onlySave()->header("content-type").startsWith("multipart"));
    }

    // A refusal from the backend shows its message and keeps everything typed; the next try works.
    void backendRefusalKeepsWhatWasTyped()
    {
        // Answers queue per route: start this one over so the refusal comes first.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        // Answers are used in the order they were added: the first save gets this 422, the second
        // one the 201 below.
        m_server.on("POST", "/api/catalog/items", {422, R"({"message":"Já existe um produto com esse nome."})"});
        m_server.onJson("POST", "/api/catalog/items", 201, kSavedProduct);
        CatalogProductForm *form = openForm(std::nullopt);
        QVERIFY(form);
        productFormStep(form, QStringLiteral("name=Margherita"));
        productFormStep(form, QStringLiteral("price=4500"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return anyToastSays(root(), ToastCard::Kind::error, QStringLiteral("Já existe um produto")); }, 10000));
        QVERIFY(topDialog(root()));
        QCOMPARE(form->nameField()->text(), QStringLiteral("Margherita"));
        QCOMPARE(form->priceField()->cents(), 4500);
        // The button must be usable again after the refusal, otherwise the second try could not be
        // made.
        QVERIFY(form->saveButton()->isEnabled());
        productFormStep(form, QStringLiteral("name=Margherita especial"));
        QVERIFY(saveAndWaitClosed(form));
    }

    // Two columns from 860 points of dialog width; below that the storefront column goes under.
    void columnsFollowTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("two");
        QTest::addColumn<int>("bodyLimit");
        // The limit is 240 below the window's height for 700 and 600, giving 460 and 360. At 860
        // that would be 620, but the expected limit is 560.
        QTest::newRow("wide") << QSize(1280, 860) << true << 560;
        QTest::newRow("medium") << QSize(1000, 700) << true << 460;
        QTest::newRow("narrow") << QSize(800, 600) << false << 360;
    }
    void columnsFollowTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(bool, two);
        QFETCH(int, bodyLimit);
        QCOMPARE(CatalogProductForm::bodyHeightFor(window.height()), bodyLimit);
        CatalogProductForm *form = openForm(productFormProduct(101), window);
        QVERIFY(form);
        QTest::qWait(50);
        QCOMPARE(form->twoColumns(), two);
        AppDialog *dialog = topDialog(root());
        // The card never comes closer than 80 points in total to the window's width. At 800 that
        // leaves at most 720, under the 860 needed for two columns; at 1000 it leaves up to 920.
        QCOMPARE(dialog->card()->width(), std::min(CatalogProductForm::dialogWidthFor(window.width()), window.width() - 80));
        QVERIFY(form->bodyScroll()->height() <= bodyLimit);
        QVERIFY(form->saveButton()->isVisible());
        // A widget's geometry is relative to its parent, so the button's rectangle is moved into
        // the dialog's coordinates before it is compared with the card's.
        const QRect save = form->saveButton()->geometry().translated(form->saveButton()->parentWidget()->mapTo(dialog, QPoint()));
        QVERIFY(dialog->card()->geometry().contains(save));
    }

    // The page opens the dialog for a new product of the category, and for a tile's product.
    void pageOpensTheDialog()
    {
        // Makes the window itself instead of calling openForm, because here the page has to open
        // the dialog.
        m_window = std::make_unique<AppWindow>(QSize(1280, 860));
        auto *page = new CatalogScreen(nullptr, false);
        m_window->navigator->push(page);
        QTest::qWait(30);
        CatalogCategorySection *section = page->categoryList()->sectionFor(10);
        QVERIFY(section);
        QTest::mouseClick(section->tileFor(102), Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QTest::qWait(30);
        AppDialog *dialog = topDialog(root());
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Editar produto"));
        auto *form = root()->findChild<CatalogProductForm *>();
        QCOMPARE(form->nameField()->text(), QStringLiteral("Calabresa"));
        // A save that works closes it and reloads the menu.
        m_server.onJson("PUT", "/api/catalog/items/102", 200, kSavedProduct);
        QVERIFY(saveAndWaitClosed(form));
        QVERIFY(!m_server.requestsTo(QStringLiteral("/api/catalog")).isEmpty());

        // Uses the section found before the save, so the page must keep that widget alive through
        // the menu's reload.
        QTest::mouseClick(section->addBand(), Qt::LeftButton);
        QTest::qWait(30);
        QVERIFY(topDialog(root()));
        QCOMPARE(topDialog(root())->accessibleName(), QStringLiteral("Novo produto"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
RIDODOR_TEST_MAIN(TestCatalogEditorsProduct)
#include "test_catalog_editors_product.moc"
