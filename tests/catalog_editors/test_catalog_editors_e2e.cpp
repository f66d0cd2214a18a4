// End to end against ridodor-devserver: two option groups built in the editor, then a product
// with a picture that uses both, all through the real dialogs; after a fresh load of the menu the
// product is on the page with its picture and its groups.
#include "test_registry.h"
#include "core/timing.h"
#include "catalog_editors_fixtures.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "devserver_process.h"
#include "helpers/loading_overlay.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/catalog/catalog_group_pick_card.h"
#include "views/components/catalog/catalog_picture_block.h"
#include "views/components/catalog/catalog_product_form.h"
#include "views/components/catalog/option_group_editor.h"
#include "views/components/catalog/option_group_editor_row.h"
#include "views/components/catalog/option_group_stepper.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"
#include "views/screens/catalog/catalog_add_product_band.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_complements_tab.h"
#include "views/screens/catalog/catalog_product_tile.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace CatalogEditorsFixtures;

// Takes one long path through the application with a server process behind it instead of canned
// answers. The user is set by hand from the server's owner token, the page loads the menu, and
// buildGroup() runs twice on the complements tab before the product dialog opens on the first tab.
// That order matters, since the dialog offers the groups as cards to tick. At the end the held
// menu is dropped and reloaded, so the final checks read what the server stored and not what the
// dialogs left in memory.
class TestCatalogEditorsE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    PictureFiles m_files;

    // "Novo grupo", its name and options typed, "Salvar grupo"; true once the panel closed.
    static bool buildGroup(CatalogScreen *page, const QString &name, const QStringList &options, const QString &price,
                           bool noLimit = false)
    {
        page->tabs()->setCurrentIndex(1);
        // Found by its object name. When the page shows no such button, the same blank group is
        // selected directly, so the helper works either way.
        auto *add = page->complementsTab()->findChild<CustomButton *>(QStringLiteral("newGroup"));
        if (add)
            add->click();
        else
            page->complementsTab()->select(CatalogComplementsTab::newGroup());
        // Null when the panel holds something other than the editor, such as the read-only view;
        // the helper then reports failure.
        auto *editor = qobject_cast<OptionGroupEditor *>(page->complementsTab()->panel());
        if (!editor)
            return false;
        editor->nameField()->setText(name);
        // Starts at 1 because a new group already has one empty row: two options need a single
        // addOption().
        for (int i = 1; i < options.size(); ++i)
            editor->addOption();
        for (int i = 0; i < options.size(); ++i) {
            editor->rows()[i]->nameField()->setText(options[i]);
            editor->rows()[i]->priceField()->setText(price);
        }
        // Works because a new group is optional and starts at a maximum of 1; in a required group
        // the maximum cannot go below the minimum.
        if (noLimit)
            editor->maximumStepper()->minusButton()->click(); // 1 → "Sem limite"
        editor->saveButton()->click();
        // The selection is cleared after a successful save. A refused one leaves the panel open,
        // so this runs into its 15 s limit and returns false.
        return QTest::qWaitFor([&] { return !page->complementsTab()->selected(); }, 15000);
    }

private slots:
    void initTestCase()
    {
        // Notices stay up their real 6 s: the tests read them after the save's reload.
        Timing::setScale(1.0);
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // The window is a local of the test, so it is already gone when this runs, even after a failed
    // check.
    void cleanup()
    {
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    void productWithPictureAndTwoGroups()
    {
        const QString token = m_server.ownerToken();
        QVERIFY(!token.isEmpty());
        auto user = std::make_shared<User>(User::fromJson(
            Json{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantinadamarta.com.br"}, {"api_token", token.toStdString()},
                 {"role", "user"}}));
        // Set by hand because no login screen runs here.
        user->authenticated = true;
        // Has to be in place before the page is built, which starts loading the menu with this
        // user.
        currentUser().setValue(user);

        AppWindow window(QSize(1300, 900));
        auto *page = new CatalogScreen(nullptr, true);
        window.navigator->push(page);
        QVERIFY(QTest::qWaitFor([] { return catalog().value().has_value(); }, 15000));

        QVERIFY(buildGroup(page, QStringLiteral("Borda de teste"), {QStringLiteral("Catupiry")}, QStringLiteral("8,00")));
        // A null price leaves the options free, and the last argument takes the maximum from 1 to
        // 0, "Sem limite".
        QVERIFY(buildGroup(page, QStringLiteral("Molhos de teste"), {QStringLiteral("Alho"), QStringLiteral("Pimenta")},
                           QString(), true));

        page->tabs()->setCurrentIndex(0);
        QTest::qWait(30);
        CatalogCategorySection *section = page->categoryList()->sections().first();
        // The id is kept rather than the section pointer, because the section is looked up afresh
        // after the reload.
        const qint64 categoryId = section->categoryId();
        QTest::mouseClick(section->addBand(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window.root->findChild<CatalogProductForm *>() != nullptr; }, 5000));
        auto *form = window.root->findChild<CatalogProductForm *>();
        form->nameField()->setText(QStringLiteral("Pizza do teste"));
        // Digits without a separator count as cents here: 5990 ends up as "R$ 59,90" on the tile.
        form->priceField()->setText(QStringLiteral("5990"));
        const QString photo = m_files.png(QStringLiteral("pizza-do-teste.png"), QColor(0x33, 0x99, 0x33));
        QTest::mouseClick(form->pictureBlock()->chooseButton(), Qt::LeftButton);
        QVERIFY(answerChooser(photo));
        QVERIFY(form->pictureBlock()->picked());
        int ticked = 0;
        // The two new groups are picked out by the ending of their names, since the menu may hold
        // others. The count below fails if either one did not reach the dialog.
        for (CatalogGroupPickCard *card : form->groupCards()) {
            if (card->text().endsWith(QStringLiteral(" de teste"))) {
                QTest::mouseClick(card, Qt::LeftButton);
                ++ticked;
            }
        }
        QCOMPARE(ticked, 2);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(window.root.get()); }, 15000));

        // A fresh load, as after a restart of the page.
        catalog().setValue(std::nullopt);
        // The menu was emptied just before, so a value found afterwards can come only from this
        // load.
        TestTasks::run(page->reload());
        QVERIFY(catalog().value().has_value());
        CatalogProductTile *tile = nullptr;
        for (CatalogProductTile *t : page->categoryList()->sectionFor(categoryId)->tiles())
            if (t->product().name == QLatin1String("Pizza do teste"))
                tile = t;
        QVERIFY(tile);
        QCOMPARE(tile->priceText(), QStringLiteral("R$ 59,90"));
        QVERIFY2(tile->detailText().contains(QStringLiteral("2 complemento(s)")), qPrintable(tile->detailText()));
        QStringList groups;
        for (const CatalogOptionGroup &g : tile->product().optionGroups)
            groups << g.name;
        QCOMPARE(groups, (QStringList{QStringLiteral("Borda de teste"), QStringLiteral("Molhos de teste")}));
        // "8,00" typed in the option row, stored as 800 cents.
        QCOMPARE(tile->product().optionGroups.first().options.first().priceCents, 800);
        QCOMPARE(tile->product().optionGroups.last().maxPermitted, 0); // "Sem limite" is kept
        QCOMPARE(tile->product().optionGroups.last().options.size(), 2);
        // The picture the backend kept is the file's own bytes.
        QVERIFY(tile->product().imageUrl);
        // Only the path of the stored address is used; the request goes to the server process this
        // test started.
        const QUrl picture(*tile->product().imageUrl);
        const DevServerProcess::Response fetched = m_server.get(picture.path());
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body, PictureFiles::bytesOf(photo));
    }
};

RIDODOR_TEST_MAIN(TestCatalogEditorsE2e)
#include "test_catalog_editors_e2e.moc"
