/*
 * Qt tests for the printer list: how its records are read and stored, the page that shows them as
 * cards and the form that edits them. Tests drive the shared printers() controller and the
 * LocalStorage text under the key "printers", either directly or through a PrintersPage placed in
 * a fresh root widget. Both pieces of state outlive a single test, so init() empties them and
 * cleanup() drops the widgets before it resets the controllers. Coroutines are run to their end
 * with TestTasks::run, or started with runDetached when the test must click in a dialog that the
 * coroutine is waiting for.
 */
#include "test_registry.h"
#include "controllers/controllers_manager.h"
#include "controllers/printer_controller.h"
#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_dialog.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "printing/impressoras.h"
#include "private_cups.h"
#include "repositories/local_storage.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/printers/printer_card.h"
#include "views/components/printers/printer_form.h"
#include "views/screens/printers/printers_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

namespace {
SystemPrinter systemPrinter(const QString &name)
{
    SystemPrinter p;
    p.name = name;
    p.url = QStringLiteral("ipp://127.0.0.1/printers/") + name;
    return p;
}

// Every call makes a new object, so two calls with the same arguments give equal content but
// different pointers. The update test depends on that difference.
ImpressoraPtr configured(const QString &name, PageFormat format = PageFormat::roll80(), int copies = 1)
{
    auto p = std::make_shared<Impressora>();
    p->printer = systemPrinter(name);
    p->pageFormat = format;
    p->copies = copies;
    return p;
}

// Reads the cards as a person would, row by row from the left. findChildren follows the object
// tree, not the screen, so the cards are sorted by y and then x: positions (300,0), (0,200), (0,0)
// come out as (0,0), (300,0), (0,200). The result means something once the layout has placed the
// cards, which is why several callers retry it with QTRY_COMPARE.
QStringList cardTexts(QWidget *page)
{
    QList<PrinterCard *> cards = page->findChildren<PrinterCard *>();
    std::sort(cards.begin(), cards.end(), [](PrinterCard *a, PrinterCard *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList out;
    for (PrinterCard *card : cards)
        out << card->descriptionText();
    return out;
}

// Writes past the controller, so a test can plant text that the controller would not produce. The
// text is taken by value because a coroutine keeps its parameters in its frame, while a reference
// to a temporary could dangle after a suspension.
QCoro::Task<> storeText(QString text) { co_await LocalStorage::instance().write(QStringLiteral("printers"), text); }
// Callers dereference the optional directly, so use it after something has been stored under the
// key.
QCoro::Task<std::optional<QString>> storedText() { co_return co_await LocalStorage::instance().read(QStringLiteral("printers")); }
} // namespace

class TestPrintingPrinters : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Owns the widgets of one test. Pages are created with a plain new and this widget as parent,
    // so resetting it deletes them too.
    std::unique_ptr<QWidget> m_root;

private slots:
    void initTestCase() { AppTheme::apply(false); }

    // Runs before every test function and again before every data row, so a row starts without
    // printers in memory or in the store.
    void init()
    {
        printers().setValue({});
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("printers")));
        m_root = std::make_unique<QWidget>();
        m_root->resize(1100, 760);
        // A layout constructed with a widget installs itself on it; this is the one the tests
        // reach through m_root->layout().
        new QVBoxLayout(m_root.get());
        // Gives notices a place to appear under the root, where the damaged store test looks for
        // its ToastCard.
        AppToasts::installOn(m_root.get());
    }

    // The order matters: the root and its pages go first, so that no page is still alive when the
    // controllers are reset.
    void cleanup()
    {
        m_root.reset();
        ControllersManager::resetAll();
        // Some tests raise the scale to 0.1 or 1.0; without this line the next test would inherit
        // their slower timing.
        Timing::setScale(0.001);
    }

    void storedPrinterReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("available");
        // %1 adds fields inside the printer object, %2 is the paper and %3 adds fields after it at
        // record level. The unknown format row becomes
        // {"printer":{"url":"usb:Cozinha"},"pageFormat":"100mm","copies":"2"}. Where the name is
        // missing or null, the expected name is the url.
        const QString base = R"({"printer":{"url":"usb:Cozinha"%1},"pageFormat":"%2"%3})";
        QTest::newRow("a4 upper case") << base.arg(R"(,"name":"Cozinha")", "A4", "") << "Cozinha" << "a4" << 1 << true;
        QTest::newRow("unknown format is the 80 mm roll") << base.arg("", "100mm", R"(,"copies":"2")") << "usb:Cozinha" << "80mm" << 2 << true;
        QTest::newRow("57mm, copies as number") << base.arg(R"(,"name":null)", "57mm", R"(,"copies":3)") << "usb:Cozinha" << "57mm" << 3 << true;
        QTest::newRow("copies as text") << base.arg("", "80mm", R"(,"copies":"3")") << "usb:Cozinha" << "80mm" << 3 << true;
        // Text that is not a number falls back to one copy instead of failing the whole record.
        QTest::newRow("copies unparseable") << base.arg("", "80mm", R"(,"copies":"três")") << "usb:Cozinha" << "80mm" << 1 << true;
        QTest::newRow("available false, default null") << base.arg(R"(,"available":false,"default":null)", "80mm", "") << "usb:Cozinha" << "80mm" << 1 << false;
    }
    void storedPrinterReading()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(int, copies);
        QFETCH(bool, available);
        const Impressora p = Impressora::fromMap(Json::parse(json.toStdString()));
        QCOMPARE(p.printer.name, name);
        QCOMPARE(pageFormatToString(p.pageFormat), format);
        QCOMPARE(p.copies, copies);
        QCOMPARE(p.printer.isAvailable, available);
        // The same for all rows: "default" is either left out or null, and both must read as
        // false.
        QVERIFY(!p.printer.isDefault);
    }

    void pageFormats()
    {
        QCOMPARE(pageFormatToString(PageFormat::a4()), QStringLiteral("a4"));
        QCOMPARE(pageFormatToString(PageFormat::roll57()), QStringLiteral("57mm"));
        QCOMPARE(pageFormatToString(PageFormat::roll80()), QStringLiteral("80mm"));
        // An A4 with other margins is not A4.
        QCOMPARE(pageFormatToString(PageFormat::uniform(PageFormat::a4().width, PageFormat::a4().height, 10)), QStringLiteral("80mm"));
        // Widths are in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.28 for A4 and 57 mm /
        // 25.4 * 72 = 161.57 for the small roll. QCOMPARE on doubles allows a tiny relative
        // difference, so the long fractions are needed.
        QCOMPARE(PageFormat::a4().width, 595.2755905511812);
        QCOMPARE(PageFormat::a4().marginTop, 56.69291338582677);
        QCOMPARE(PageFormat::roll57().width, 161.5748031496063);
        QCOMPARE(PageFormat::roll80().marginLeft, 14.173228346456693);
        // Font size and line width follow the current pageFormat, so the same object gives new
        // answers after each assignment. Before any assignment it already answers 9 points, the
        // size of the 80 mm roll.
        Impressora i;
        QCOMPARE(i.fontSize(), 9.0);
        i.pageFormat = PageFormat::roll57();
        QCOMPARE(i.fontSize(), 7.0);
        QCOMPARE(i.lineWidth(), 2.0);
        i.pageFormat = PageFormat::a4();
        QCOMPARE(i.fontSize(), 12.0);
        QCOMPARE(i.lineWidth(), 1.0);
        i.printer.name = QStringLiteral("Balcão");
        QCOMPARE(i.description(), QStringLiteral("Balcão - a4"));
    }

    // The rows break at different depths: the syntax, the outer type, a missing required field in
    // the printer or in the record, and a field of the wrong type. All must surface as the same
    // JsonParseError.
    void unreadableStoredPrinters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "[{";
        QTest::newRow("not a list") << R"({"printer":{}})";
        QTest::newRow("no url") << R"([{"printer":{"name":"A"},"pageFormat":"80mm"}])";
        QTest::newRow("no pageFormat") << R"([{"printer":{"url":"u"}}])";
        QTest::newRow("url not text") << R"([{"printer":{"url":3},"pageFormat":"80mm"}])";
    }
    void unreadableStoredPrinters()
    {
        QFETCH(QString, stored);
        // One printer is put in first, so that a list left alone (size 1) can be told from a list
        // emptied by the failed load.
        printers().setValue({configured(QStringLiteral("Antes"))});
        TestTasks::run(storeText(stored));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run(printers().load()));
        QCOMPARE(printers().value().size(), 1); // the list stays as it was
    }

    // Follows records through add, update, remove and load, checking the stored text as well as
    // the list in memory.
    void storeRoundTripKeepsOrderAndWritesCopiesAsText()
    {
        TestTasks::run(printers().add(configured(QStringLiteral("Cozinha"), PageFormat::roll57(), 3)));
        const ImpressoraPtr second = configured(QStringLiteral("Balcão"), PageFormat::a4());
        TestTasks::run(printers().add(second));
        const Json stored = Json::parse(TestTasks::run(storedText())->toStdString());
        QCOMPARE(stored.size(), std::size_t(2));
        // Copies are an int in memory but text in the store, and reading accepts both forms.
        QVERIFY(stored[0]["copies"] == "3");
        QVERIFY(stored[1]["pageFormat"] == "a4");
        // Compared as exact text, so the order of the keys and the explicit nulls for unset fields
        // are part of the stored format. Reordering or omitting fields would fail here even if
        // loading still worked.
        const QString expectedRecord = QStringLiteral("{\"url\":\"ipp:/") + QStringLiteral("/127.0.0.1/printers/Cozinha\",\"name\":\"Cozinha\","
                                                      "\"model\":null,\"location\":null,\"comment\":null,\"default\":false,\"available\":true}");
        QCOMPARE(QString::fromStdString(stored[0]["printer"].dump()), expectedRecord);

        // update swaps the very record it was given, remove drops it.
        const ImpressoraPtr replacement = configured(QStringLiteral("Balcão"), PageFormat::roll80(), 2);
        // update finds its target by pointer, not by content. This first argument is a new object
        // that looks like the stored one, so nothing may change.
        TestTasks::run(printers().update(configured(QStringLiteral("Balcão"), PageFormat::a4()), replacement)); // equal, not the same
        // QCOMPARE on shared pointers compares addresses, so this checks that the very same object
        // is still in the list.
        QCOMPARE(printers().value()[1], second);
        TestTasks::run(printers().update(second, replacement));
        QCOMPARE(printers().value()[1], replacement);

        // setValue changes the list in memory and leaves the store alone, so the load that follows
        // proves what was really saved.
        printers().setValue({});
        const auto loaded = TestTasks::run(printers().load());
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[0]->description(), QStringLiteral("Cozinha - 57mm"));
        QCOMPARE(loaded[0]->copies, 3);
        QCOMPARE(loaded[1]->description(), QStringLiteral("Balcão - 80mm"));
        QCOMPARE(loaded[1]->copies, 2);

        // Removing must reach the store as well: after memory is cleared again, loading brings
        // back one record instead of two.
        TestTasks::run(printers().remove(printers().value()[0]));
        printers().setValue({});
        QCOMPARE(TestTasks::run(printers().load()).size(), 1);
        // An empty stored text leaves the list alone.
        TestTasks::run(storeText(QString()));
        QCOMPARE(TestTasks::run(printers().load()).size(), 1);
    }

    // The rows fit one column per 250 pixels, held between 1 and 4. So 749 / 250 = 2.996 gives 2,
    // 750 gives 3, 1300 / 250 = 5.2 is held at 4, and 100 still gets one column rather than none.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1000") << 1000 << 4;
        QTest::newRow("400") << 400 << 1;
        QTest::newRow("1300") << 1300 << 4;
        QTest::newRow("749") << 749 << 2;
        QTest::newRow("750") << 750 << 3;
        QTest::newRow("100") << 100 << 1;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(PrintersPage::columnsFor(width), columns);
    }

    void pageShowsAddCardThenPrintersInOrder()
    {
        // The text must be stored before the page exists, because a page built without the second
        // argument loads the printers by itself. Tests that pass false show what the controller
        // already holds.
        TestTasks::run(storeText(QStringLiteral(
            R"([{"printer":{"url":"u1","name":"Cozinha"},"pageFormat":"80mm","copies":"1"},{"printer":{"url":"u2","name":"Balcão"},"pageFormat":"a4","copies":"2"}])")));
        auto *page = new PrintersPage(m_root.get());
        m_root->layout()->addWidget(page);
        m_root->show();
        // Column count and card positions depend on real sizes, which the page has after it is
        // shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
        QTRY_COMPARE(cardTexts(page), QStringList({"Adicionar nova impressora", "Cozinha - 80mm", "Balcão - a4"}));
        // The count comes from the viewport of the scroll area, not from the page, whose width
        // also includes margins and any scroll bar.
        QCOMPARE(page->columns(), PrintersPage::columnsFor(page->findChild<QScrollArea *>("printersScroll")->viewport()->width()));
        // The line above compares the page with its own function, so the fixed number is what
        // would expose a wrong rule.
        QCOMPARE(page->columns(), 4);
        // Three cards side by side on a wide page.
        const auto cards = page->findChildren<PrinterCard *>();
        QCOMPARE(cards[0]->y(), cards[2]->y());
    }

    // Each card says what the print server says of its printer now, and follows it while the page shows.
    void pageShowsEachPrintersLiveState()
    {
        const QString problem = PrivateCups::problem();
        // Without a usable private print server the test fails with the reason given, rather than
        // being skipped.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Timing::setScale(0.1);
        QTemporaryDir jobs;
        // Id128 gives plain hex digits without braces or dashes, so the first ten can be used in a
        // queue name. The tag keeps this run's names apart from those of other runs.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
        const QString ready = QStringLiteral("pr") + tag, stopped = QStringLiteral("ps") + tag, busy = QStringLiteral("pb") + tag,
                      noPaper = QStringLiteral("pn") + tag;
        QVERIFY(PrivateCups::makeQueue(ready, jobs.filePath(ready)));
        QVERIFY(PrivateCups::makeQueue(stopped, jobs.filePath(stopped)));
        QVERIFY(PrivateCups::makeQueue(busy, jobs.filePath(busy), true));
        QVERIFY(PrivateCups::makeQueue(noPaper, jobs.filePath(noPaper), true));
        QVERIFY(PrivateCups::stopQueue(stopped));
        // The fault has to be in place before the job is sent. Otherwise the job could finish
        // first and the card would not settle on "imprimindo".
        PrivateCups::setFault(jobs.filePath(busy), QStringLiteral("hang"), true);
        PrivateCups::run(QStringLiteral("lp"), {QStringLiteral("-d"), busy, QStringLiteral("/etc/hostname")});
        // Set before the job for the same reason, so that the queue reports missing paper while
        // the job is being handled.
        PrivateCups::setReason(jobs.filePath(noPaper), QStringLiteral("media-empty-error"));
        PrivateCups::run(QStringLiteral("lp"), {QStringLiteral("-d"), noPaper, QStringLiteral("/etc/hostname")});
        QList<ImpressoraPtr> list;
        // The last name gets no queue, which is how the "não instalada" state is produced.
        for (const QString &name : {ready, stopped, busy, noPaper, QStringLiteral("gone") + tag}) {
            auto printer = std::make_shared<Impressora>();
            printer->printer.name = name;
            printer->printer.url = QStringLiteral("ipp://127.0.0.1/printers/") + name;
            list << printer;
        }
        // The page will still load by itself, but init() left nothing stored, so the five printers
        // set here stay in the list.
        printers().setValue(list);
        auto *page = new PrintersPage(m_root.get());
        m_root->layout()->addWidget(page);
        m_root->show();
        auto states = [page] {
            QStringList out;
            for (PrinterCard *card : page->findChildren<PrinterCard *>()) {
                // The add card carries no printer and has no state to report, so it is left out.
                if (card->printer())
                    out << card->liveState();
            }
            return out;
        };
        // States arrive some time after the page shows, so the comparison is retried until all
        // five match or the time runs out.
        QTRY_COMPARE(states(), QStringList({"pronta", "parada", "imprimindo", "sem papel", "não instalada"}));
        // Each cause is undone while the page stays open; the cards must change without a reload.
        // The printer without a queue keeps its state.
        QVERIFY(PrivateCups::startQueue(stopped));
        PrivateCups::setFault(jobs.filePath(busy), QStringLiteral("hang"), false);
        PrivateCups::setReason(jobs.filePath(noPaper), {});
        QTRY_COMPARE(states(), QStringList({"pronta", "pronta", "pronta", "pronta", "não instalada"}));
        for (const QString &name : {ready, stopped, busy, noPaper})
            PrivateCups::removeQueue(name);
    }

    void damagedStoreShowsErrorNoticeOnPage()
    {
        Timing::setScale(1.0); // the notice must outlive the checks
        TestTasks::run(storeText(QStringLiteral("não é json")));
        auto *page = new PrintersPage(m_root.get());
        m_root->layout()->addWidget(page);
        m_root->show();
        // Waiting for the notice also ensures that the load has already failed when the next two
        // checks run.
        QTRY_COMPARE(m_root->findChildren<ToastCard *>().size(), 1);
        QCOMPARE(cardTexts(page), QStringList({"Adicionar nova impressora"}));
        // The failing path must clear the loading flag too, or the page would remain in its
        // loading state.
        QVERIFY(!page->controller()->loading());
    }

    void loadingShowsThreePlaceholders()
    {
        printers().setValue({configured(QStringLiteral("Cozinha"))});
        // With false the page does not load on its own, so the listener below is connected before
        // the one load that the test starts.
        auto *page = new PrintersPage(m_root.get(), false);
        m_root->layout()->addWidget(page);
        // What the grid holds each time the controller redraws it while loading.
        QList<QStringList> whileLoading;
        connect(page->controller(), &PrinterController::changed, this, [&] {
            if (!page->controller()->loading())
                return;
            QStringList names;
            // Searching by object name leaves out the add card and real printers. Sorting the
            // texts afterwards makes the check independent of the order in the object tree.
            for (auto *card : page->findChildren<PrinterCard *>(QStringLiteral("printerPlaceholder")))
                names << card->descriptionText();
            names.sort();
            whileLoading << names;
        });
        TestTasks::run(page->controller()->doGetPrinters());
        // The outer list has one entry per change seen while loading, so this also checks that the
        // grid is redrawn once in that time; a second redraw would add an entry and fail.
        QCOMPARE(whileLoading, QList<QStringList>({{"Impressora 0 - 80mm", "Impressora 1 - 80mm", "Impressora 2 - 80mm"}}));
        QVERIFY(!page->controller()->loading());
        // QCOMPARE does not run the event loop as QTRY_COMPARE does, so queued events get their
        // turn here before the grid is read.
        QCoreApplication::processEvents();
        QCOMPARE(cardTexts(page), QStringList({"Adicionar nova impressora", "Cozinha - 80mm"}));
    }

    // The checks go from empty to whole number to greater than zero. "-2" is a valid whole number
    // and so gets the message about zero, while "1.5" is refused and not cut to 1. A blank error
    // column means that the form accepts the value.
    void formChecksCopies_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "Por favor, digite a quantidade de cópias";
        QTest::newRow("not a number") << "dois" << "Por favor, digite um número válido";
        QTest::newRow("fraction") << "1.5" << "Por favor, digite um número válido";
        QTest::newRow("zero") << "0" << "A quantidade de cópias deve ser maior que 0";
        QTest::newRow("negative") << "-2" << "A quantidade de cópias deve ser maior que 0";
        QTest::newRow("two") << "2" << "";
    }
    void formChecksCopies()
    {
        QFETCH(QString, copies);
        QFETCH(QString, error);
        PrinterForm form({systemPrinter(QStringLiteral("Cozinha"))});
        // The printer is filled in so that the copies field is the one thing that can stop the
        // form.
        form.printerField()->setValue(QStringLiteral("Cozinha"));
        form.copiesField()->setText(copies);
        const auto result = form.submit();
        QCOMPARE(form.copiesField()->errorText(), error);
        QCOMPARE(result.has_value(), error.isEmpty());
        if (result) {
            QCOMPARE(result->copies, 2);
            // The form hands back the whole record behind the chosen name, including its url,
            // although the field holds just the name.
            QCOMPARE(result->printer.url, QStringLiteral("ipp://127.0.0.1/printers/Cozinha"));
            QCOMPARE(pageFormatToString(result->pageFormat), QStringLiteral("80mm")); // a new printer starts there
        }
    }

    void formRequiresAPrinter()
    {
        PrinterForm form({systemPrinter(QStringLiteral("Cozinha"))});
        QVERIFY(!form.submit());
        QCOMPARE(form.printerField()->errorText(), AppValidator::kRequiredMessage);
        // The order is checked too: the 80 mm roll, the default for a new printer, comes first.
        QCOMPARE(form.formatField()->options(), QList<QVariant>({"80mm", "57mm", "a4"}));
    }

    // A saved printer missing from the installed ones must still be editable. The form adds it to
    // the choices, giving 1 installed + 1 saved = 2.
    void formKeepsPrinterNoLongerInstalled()
    {
        Impressora saved = *configured(QStringLiteral("Antiga"), PageFormat::a4(), 2);
        // Set on the saved record alone, so finding it in the result proves that the form returned
        // that record and did not rebuild one from the name.
        saved.printer.model = QStringLiteral("Epson TM-T20");
        PrinterForm form({systemPrinter(QStringLiteral("Cozinha"))}, saved);
        QCOMPARE(form.printerField()->value().toString(), QStringLiteral("Antiga"));
        QCOMPARE(form.choices().size(), 2);
        const auto result = form.submit();
        QVERIFY(result);
        QCOMPARE(result->printer.model, std::optional<QString>(QStringLiteral("Epson TM-T20")));
        QCOMPARE(result->copies, 2);
        QCOMPARE(pageFormatToString(result->pageFormat), QStringLiteral("a4"));

        // When installed, the live record is the one chosen.
        SystemPrinter live = systemPrinter(QStringLiteral("Antiga"));
        // A different url makes the live and the saved record distinguishable. They are matched by
        // name, so the choices remain two and the saved copy is not added as a third.
        live.url = QStringLiteral("ipp://novo/printers/Antiga");
        PrinterForm installed({systemPrinter(QStringLiteral("Cozinha")), live}, saved);
        QCOMPARE(installed.choices().size(), 2);
        QCOMPARE(installed.submit()->printer.url, QStringLiteral("ipp://novo/printers/Antiga"));
    }

    // Goes through the dialogs with real clicks: a refused edit, an accepted edit, a cancelled
    // removal and a confirmed one.
    void editAndRemoveThroughThePage()
    {
        const ImpressoraPtr cozinha = configured(QStringLiteral("Cozinha"));
        printers().setValue({cozinha, configured(QStringLiteral("Balcão"))});
        auto *page = new PrintersPage(m_root.get(), false);
        // Gives the form a fixed list of installed printers, so its choices do not depend on the
        // machine running the test.
        page->setSystemPrintersForForm(QList<SystemPrinter>{systemPrinter(QStringLiteral("Cozinha"))});
        m_root->layout()->addWidget(page);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));

        // Editing: the form opens titled "Editar impressora"; 0 copies blocks "Continuar".
        runDetached(page->editPrinter(cozinha), QStringLiteral("teste"));
        PrinterForm *form = nullptr;
        // The form appears some time after the call, so the search is repeated; the inner
        // parentheses keep the assignment as the tested value.
        QTRY_VERIFY((form = m_root->findChild<PrinterForm *>()));
        form->copiesField()->setText(QStringLiteral("0"));
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("printerFormContinue")), Qt::LeftButton);
        QCOMPARE(form->copiesField()->errorText(), QStringLiteral("A quantidade de cópias deve ser maior que 0"));
        QVERIFY(m_root->findChild<PrinterForm *>());
        form->copiesField()->setText(QStringLiteral("4"));
        form->formatField()->setValue(QStringLiteral("57mm"));
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("printerFormContinue")), Qt::LeftButton);
        QTRY_COMPARE(cardTexts(page), QStringList({"Adicionar nova impressora", "Cozinha - 57mm", "Balcão - 80mm"}));
        QCOMPARE(printers().value()[0]->copies, 4);
        // An edit puts a new object in the list, so the old pointer no longer identifies a record
        // there. Later calls must take the pointer from the list again.
        QVERIFY(printers().value()[0] != cozinha);

        // Removing asks first; "Cancelar" keeps it, "Remover" drops it and stores the rest.
        const ImpressoraPtr balcao = printers().value()[1];
        runDetached(page->removePrinter(balcao), QStringLiteral("teste"));
        RequestChoiceDialog *choice = nullptr;
        QTRY_VERIFY((choice = m_root->findChild<RequestChoiceDialog *>()));
        QCOMPARE(choice->findChild<QLabel *>(QStringLiteral("choiceTitle"))->text(), QStringLiteral("Remover impressora?"));
        QCOMPARE(choice->findChild<QLabel *>(QStringLiteral("choiceMessage"))->text(),
                 QStringLiteral("Você tem certeza que deseja excluir a impressora?"));
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("choiceCancel")), Qt::LeftButton);
        // The dialog closes some time after the click, so the list is checked once it is gone and
        // the cancelled removal has had its answer.
        QTRY_VERIFY(AppDialog::openOn(m_root.get()).isEmpty());
        QTRY_VERIFY(!m_root->findChild<RequestChoiceDialog *>()); // the closed one is gone before the next
        QCOMPARE(printers().value().size(), 2);

        // The same pointer still works, because cancelling left the object in the list.
        runDetached(page->removePrinter(balcao), QStringLiteral("teste"));
        QTRY_VERIFY((choice = m_root->findChild<RequestChoiceDialog *>()));
        QCOMPARE(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm"))->text(), QStringLiteral("Remover"));
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("choiceConfirm")), Qt::LeftButton);
        QTRY_COMPARE(cardTexts(page), QStringList({"Adicionar nova impressora", "Cozinha - 57mm"}));
        // The cards may change before the store is written, so the stored text is read again on
        // every retry.
        QTRY_COMPARE(Json::parse(TestTasks::run(storedText())->toStdString()).size(), std::size_t(1));
    }

    // A shift of edits: each round opens the form, changes paper and copies, saves, and the card
    // and the stored record follow. Memory faults in the awaited form show up as a crash here.
    void manyEditRoundsThroughThePage()
    {
        printers().setValue({configured(QStringLiteral("Cozinha"))});
        auto *page = new PrintersPage(m_root.get(), false);
        page->setSystemPrintersForForm(QList<SystemPrinter>{systemPrinter(QStringLiteral("Cozinha"))});
        m_root->layout()->addWidget(page);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));

        const QStringList formats{QStringLiteral("a4"), QStringLiteral("80mm"), QStringLiteral("57mm")};
        // Formats repeat every 3 rounds and copies every 5, so 15 rounds cover every pair.
        // Neighbouring rounds differ in format, so the card text cannot match by leftover from the
        // round before.
        for (int round = 0; round < 200; ++round) {
            // Read from the list in each round, since the previous edit replaced the object.
            runDetached(page->editPrinter(printers().value()[0]), QStringLiteral("teste"));
            PrinterForm *form = nullptr;
            QTRY_VERIFY((form = m_root->findChild<PrinterForm *>()));
            form->formatField()->setValue(formats[round % 3]);
            form->copiesField()->setText(QString::number(round % 5 + 1));
            QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("printerFormContinue")), Qt::LeftButton);
            QTRY_COMPARE(cardTexts(page), QStringList({"Adicionar nova impressora", "Cozinha - " + formats[round % 3]}));
            QCOMPARE(printers().value()[0]->copies, round % 5 + 1);
            // Without this wait the next search could find the closing form instead of the new
            // one.
            QTRY_VERIFY(!m_root->findChild<PrinterForm *>());
        }
        // The last round is 199, and 199 % 5 + 1 = 5.
        QTRY_COMPARE(QString::fromStdString(Json::parse(TestTasks::run(storedText())->toStdString())[0]["copies"].get<std::string>()),
                     QStringLiteral("5"));
    }
};

RIDODOR_TEST_MAIN(TestPrintingPrinters)
#include "test_printing_printers.moc"
