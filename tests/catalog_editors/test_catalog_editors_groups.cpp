// The option-group editor in the "Complementos" panel: the rules for minimum and maximum, what a
// price or maximum must read as, the saved body (JSON, or a form with option pictures), and that
// "Cancelar" leaves the group as it was.
#include "test_registry.h"
#include "core/timing.h"
#include "catalog_editors_fixtures.h"
#include "controllers/controllers_manager.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "multipart_form.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/catalog/catalog_picture_preview.h"
#include "views/components/catalog/option_group_editor.h"
#include "views/components/catalog/option_group_editor_row.h"
#include "views/components/catalog/option_group_stepper.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/screens/catalog/catalog_complements_tab.h"
#include "views/screens/catalog/catalog_drag_handle.h"
#include "views/screens/catalog/catalog_screen.h"
#include "views/screens/catalog/option_group_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace CatalogEditorsFixtures;

namespace {
// Looks a group up by id in the menu() fixture and hands back a copy, so a test can change it
// without touching the shared state.
CatalogOptionGroup groupsGroup(qint64 id)
{
    for (const CatalogOptionGroup &g : menu().optionGroups)
        if (g.id == id)
            return g;
    // An unknown id gives a default-built group instead of a failure, so the ids passed in have to
    // exist in the fixture.
    return {};
}

// A group with `count` options named A, B, C…
CatalogOptionGroup groupsSized(qint64 min, qint64 max, int count)
{
    // The limits are taken as given and not checked against count, which lets a test start from 5
    // allowed with 3 options.
    CatalogOptionGroup g;
    g.id = 9;
    g.name = QStringLiteral("Molhos");
    g.minPermitted = min;
    g.maxPermitted = max;
    for (int i = 0; i < count; ++i) {
        CatalogOption o;
        // Ids follow the letters: with a count of 3 the options are 90/A, 91/B and 92/C, so a test
        // can tell after a move which option went where.
        o.id = 90 + i;
        o.name = QString(QLatin1Char('A' + i));
        g.options << o;
    }
    return g;
}

// Fits saves sent as JSON; a save with new option pictures goes as a form and has to be read with
// MultipartForm instead.
Json groupsBody(const FakeHttpServer::Request &r) { return Json::parse(r.body.toStdString()); }
} // namespace

// Exercises the editor in two ways. Tests of its rules push an OptionGroupEditor on a bare window
// and read edited() or the saveRequested signal, with no page or request involved. Tests of
// saving, cancelling and deleting open the whole catalog screen, which talks to the fake server,
// and then check the request sent, the shared catalog state and the panel left on screen.
class TestCatalogEditorsGroups : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once for the whole class and reset before each test, so neither answers nor recorded
    // requests pass from one test to the next.
    FakeHttpServer m_server;
    PictureFiles m_files;
    // Holds the window of the running test. The tests keep plain pointers to pages and editors
    // inside it, and those are good only until this is reset or replaced.
    std::unique_ptr<AppWindow> m_window;

    QWidget *root() const { return m_window->root.get(); }

    // Opens the catalog screen on the complements tab, as a user who may edit or as one who may
    // only look. A second call replaces the window, so page and editor pointers from the first
    // must be taken again.
    CatalogScreen *openPage(bool editor = true)
    {
        // The user goes in before the page is built, so the page has the right permission from its
        // first moment.
        currentUser().setValue(editor ? editorUser() : viewerUser());
        m_window = std::make_unique<AppWindow>(QSize(1300, 900));
        auto *page = new CatalogScreen(nullptr, false);
        m_window->navigator->push(page);
        page->tabs()->setCurrentIndex(1);
        // Runs the event loop briefly so the page can finish its start before a test touches it.
        QTest::qWait(30);
        return page;
    }

    // Selects a group as the page's list would and returns the editor the panel then shows. The
    // page has to come from openPage() with an editor user.
    OptionGroupEditor *selectGroup(CatalogScreen *page, const CatalogOptionGroup &group)
    {
        page->complementsTab()->select(group);
        QTest::qWait(20);
        // The cast gives null when the panel is some other widget, such as the read-only view,
        // which is why callers check the result with QVERIFY.
        return qobject_cast<OptionGroupEditor *>(page->complementsTab()->panel());
    }

    // Collects the requests to the option-group routes in the order they came.
    QList<FakeHttpServer::Request> groupSaves() const
    {
        QList<FakeHttpServer::Request> out;
        for (const auto &r : m_server.requests())
            if (r.path.startsWith(QLatin1String("/api/catalog/option-groups")))
                out << r;
        return out;
    }

private slots:
    void initTestCase()
    {
        // Notices stay up their real 6 s: the tests read them after the save's reload.
        Timing::setScale(1.0);
        QVERIFY(m_server.start());
        // The address is read after start(), when the server is already listening, and has to be
        // in the environment before a test makes its first request.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // Gives every test the same routes and the same menu. A test that needs another answer on one
    // of these routes has to reset the server itself.
    void init()
    {
        m_server.reset();
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.onJson("PUT", "/api/catalog/option-groups/1", 200, kSavedGroup);
        m_server.onJson("PUT", "/api/catalog/option-groups/2", 200, kSavedGroup);
        m_server.onJson("POST", "/api/catalog/option-groups", 201, kSavedGroup);
        m_server.onJson("POST", "/api/catalog/option-groups/1", 200, kSavedGroup);
        // Filling the shared state directly lets a test compare it with the fixture without first
        // waiting for the GET.
        catalog().setValue(menu());
    }

    // Undoes what a test leaves in shared state, in an order that matters.
    void cleanup()
    {
        // The window goes first, so no widget is still alive to react when the state under it is
        // emptied.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        // Without this the permission of one test would carry over to the next.
        currentUser().setValue(nullptr);
    }

    // The switch and the two steppers, as the operator clicks them.
    void rules_data()
    {
        // QFETCH needs exactly the type declared here, so the limits stay qint64 in the columns,
        // in the row values and in the fetches.
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QString>("clicks"); // r: the switch, m-/m+: "Mínimo", x-/x+: "Máximo"
        QTest::addColumn<bool>("required");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<QString>("enabled"); // which of m-, m+, x-, x+ can be pressed, as 0/1
        // From 0..1 the switch gives 1..1. The minimum cannot drop below 1 while required nor pass
        // the maximum, and the maximum cannot drop below the minimum, which leaves one button:
        // "0001".
        QTest::newRow("turning it on raises the minimum to 1") << qint64(0) << qint64(1) << "r" << true << 1 << 1 << "1" << "0001";
        // From 1..3 two presses bring the minimum to 3. It can go back down but not further up,
        // and the maximum can only rise: "1001".
        QTest::newRow("no + on the minimum when it equals the maximum")
            << qint64(1) << qint64(3) << "m+ m+" << true << 3 << 3 << "3" << "1001";
        // One press takes the maximum from 1 to 0, and 0 means no limit rather than none allowed.
        // That is the floor, so its minus turns off; the hidden minimum buttons are left
        // unchecked.
        QTest::newRow("an optional group can have no limit") << qint64(0) << qint64(1) << "x-" << false << 0 << 0
                                                             << "Sem limite" << "--01";
        // From 2..3 one press gives 2..2, and there the minus of the maximum turns off.
        QTest::newRow("a required group cannot go below its minimum")
            << qint64(2) << qint64(3) << "x-" << true << 2 << 2 << "2" << "1001";
        // From 2..2 the minimum falls to 0 and the maximum keeps its 2. Its minus is on again,
        // since no minimum holds it any more.
        QTest::newRow("turning it off sets the minimum to 0") << qint64(2) << qint64(2) << "r" << false << 0 << 2 << "2" << "--11";
        // The first press goes from 98 to 99 and turns the plus off; the second lands on a
        // disabled button and changes nothing.
        QTest::newRow("the maximum stops at 99") << qint64(0) << qint64(98) << "x+ x+" << false << 0 << 99 << "99" << "--10";
    }
    void rules()
    {
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(QString, clicks);
        QFETCH(bool, required);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, maxText);
        QFETCH(QString, enabled);
        m_window = std::make_unique<AppWindow>();
        // Three options in each row, although one row climbs to 99: the number of options does not
        // cap what the stepper can be raised to.
        auto *editor = new OptionGroupEditor(groupsSized(min, max, 3));
        m_window->navigator->push(editor);
        // Presses run strictly in the order written, because each one decides which buttons the
        // next can still use.
        for (const QString &click : clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (click == QLatin1String("r"))
                QTest::mouseClick(editor->requiredSwitch(), Qt::LeftButton);
            else {
                OptionGroupStepper *s = click.startsWith(QLatin1Char('m')) ? editor->minimumStepper() : editor->maximumStepper();
                QTest::mouseClick(click.endsWith(QLatin1Char('+')) ? s->plusButton() : s->minusButton(), Qt::LeftButton);
            }
        }
        QCOMPARE(editor->required(), required);
        // isVisibleTo() asks whether the stepper would show if the editor did, so the answer does
        // not hang on the state of the window.
        QCOMPARE(editor->minimumStepper()->isVisibleTo(editor), required);
        QCOMPARE(editor->minimum(), minimum);
        QCOMPARE(editor->maximum(), maximum);
        QCOMPARE(editor->maximumStepper()->valueText(), maxText);
        const QList<QToolButton *> buttons{editor->minimumStepper()->minusButton(), editor->minimumStepper()->plusButton(),
                                           editor->maximumStepper()->minusButton(), editor->maximumStepper()->plusButton()};
        // A '-' in the column skips that button. The four characters follow the order of the list
        // above.
        for (int i = 0; i < 4; ++i)
            if (enabled[i] != QLatin1Char('-'))
                QVERIFY2(buttons[i]->isEnabled() == (enabled[i] == QLatin1Char('1')), qPrintable(QString::number(i)));
        // edited() reads the whole form and gives nothing when a field does not read. Here the
        // names and prices are fine, so a missing value would point at the limits.
        const std::optional<CatalogOptionGroup> saved = editor->edited();
        QVERIFY(saved);
        // An optional group is saved with a minimum of 0, a required one with at least 1.
        QCOMPARE(saved->minPermitted, required ? std::max(minimum, 1) : 0);
        QCOMPARE(saved->maxPermitted, maximum);
    }

    // Removing options brings a maximum above their number down to it; the minimum stays.
    void removingOptionsLowersTheMaximum_data()
    {
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("maximum");
        // Two options remain, so the maximum of 3 follows down to 2.
        QTest::newRow("3 of 3, one removed") << qint64(3) << 3 << 1 << 2;
        // The maximum drops straight to the 2 options left, not by one to 4.
        QTest::newRow("5 with 3, one removed") << qint64(5) << 3 << 1 << 2;
        // The 0 stands for no limit and is not compared with the option count.
        QTest::newRow("no limit stays") << qint64(0) << 3 << 1 << 0;
        // One option is left and the maximum is already 1, so there is nothing to lower.
        QTest::newRow("1 stays") << qint64(1) << 2 << 1 << 1;
        // With no options left the count is 0, and lowering to it would turn a limit of 2 into "no
        // limit". The maximum therefore keeps its 2.
        QTest::newRow("the last one removed leaves it") << qint64(2) << 1 << 1 << 2;
    }
    void removingOptionsLowersTheMaximum()
    {
        QFETCH(qint64, max);
        QFETCH(int, options);
        QFETCH(int, removed);
        QFETCH(int, maximum);
        m_window = std::make_unique<AppWindow>();
        // A minimum of 0 keeps the minimum rule out of the way, so only the number of options acts
        // on the maximum.
        auto *editor = new OptionGroupEditor(groupsSized(0, max, options));
        m_window->navigator->push(editor);
        // The rows are asked for again at each turn, since the row clicked before is no longer
        // among them.
        for (int i = 0; i < removed; ++i)
            QTest::mouseClick(editor->rows().last()->removeButton(), Qt::LeftButton);
        QCOMPARE(editor->rows().size(), options - removed);
        QCOMPARE(editor->maximum(), maximum);
        // The empty-list text and the column titles exclude each other: exactly one of them shows,
        // depending on whether a row is left.
        QCOMPARE(editor->noOptions()->isVisibleTo(editor), options == removed);
        QCOMPARE(editor->columnTitles()->isVisibleTo(editor), options != removed);
    }

    // A minimum left above the maximum is not saved: "Mínimo" says why until it is fixed.
    void minimumAboveMaximumIsRefused()
    {
        m_window = std::make_unique<AppWindow>();
        // Starts at 3..3 with three options. Taking one away pulls the maximum to 2 and leaves the
        // minimum at 3, a state the steppers alone do not let an operator reach.
        auto *editor = new OptionGroupEditor(groupsSized(3, 3, 3));
        m_window->navigator->push(editor);
        QList<CatalogOptionGroup> saves;
        // Listens to the signal in place of the page. The slot runs within the click, so the count
        // can be read right after it.
        connect(editor, &OptionGroupEditor::saveRequested, this, [&saves](const CatalogOptionGroup &g) { saves << g; });
        QTest::mouseClick(editor->rows().first()->removeButton(), Qt::LeftButton);
        QCOMPARE(editor->maximum(), 2);
        QCOMPARE(editor->minimum(), 3);
        // The click itself goes through; the refusal shows as a message on the stepper and as no
        // signal sent.
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCOMPARE(saves.count(), 0);
        QCOMPARE(editor->minimumStepper()->errorText(),
                 QStringLiteral("O mínimo passa do máximo de 2. Diminua o mínimo ou aumente o máximo."));
        // The minus has to work even though the minimum is out of range, because lowering it is
        // one of the two ways out the message offers.
        QVERIFY(editor->minimumStepper()->minusButton()->isEnabled());
        QTest::mouseClick(editor->minimumStepper()->minusButton(), Qt::LeftButton);
        // The message goes as soon as 3 becomes 2, without waiting for another save.
        QVERIFY(!editor->minimumStepper()->hasError());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCOMPARE(saves.count(), 1);
        const CatalogOptionGroup group = saves.first();
        QCOMPARE(group.minPermitted, 2);
        QCOMPARE(group.maxPermitted, 2);
        QCOMPARE(group.options.size(), 2);
    }

    // What the price and maximum fields of an option are saved as; text that does not read is a
    // field error, never a free or unlimited option.
    void optionFieldsRead_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("max");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::addColumn<qint64>("maximum"); // -1: refused
        // The comma is the decimal sign, and an empty maximum is saved as 0, which means no limit.
        QTest::newRow("two fifty with a comma") << "2,50" << "" << qint64(250) << qint64(0);
        QTest::newRow("empty price is free") << "" << "3" << qint64(0) << qint64(3);
        // The currency sign and the spaces around a number are ignored, so a price survives being
        // shown and read again.
        QTest::newRow("as the field shows it") << "R$ 2,50" << " 2 " << qint64(250) << qint64(2);
        // With a comma present, the dot before it separates thousands: 1234.50, or 123450 cents.
        QTest::newRow("thousands and cents") << "1.234,50" << "" << qint64(123450) << qint64(0);
        // With no comma, the dot is read as the decimal sign: 12.5 is 1250 cents, not 125.
        QTest::newRow("dot as decimal") << "12.5" << "" << qint64(1250) << qint64(0);
        QTest::newRow("letters") << "dois reais" << "" << qint64(-1) << qint64(0);
        QTest::newRow("negative price") << "-2,00" << "" << qint64(-1) << qint64(0);
        // The separators are in the wrong order for this format. The text is refused instead of
        // being read as one of several possible amounts.
        QTest::newRow("dot after comma") << "1,234.50" << "" << qint64(-1) << qint64(0);
        QTest::newRow("letters in the maximum") << "1" << "dois" << qint64(100) << qint64(-1);
        // Negative numbers are refused in both fields, which is what leaves -1 free to mark a
        // refusal in these columns.
        QTest::newRow("negative maximum") << "1" << "-1" << qint64(100) << qint64(-1);
    }
    void optionFieldsRead()
    {
        QFETCH(QString, price);
        QFETCH(QString, max);
        QFETCH(qint64, cents);
        QFETCH(qint64, maximum);
        m_window = std::make_unique<AppWindow>();
        // The group's maximum is 3, so the "Máx." column is in view and both fields can be filled
        // as an operator would.
        auto *editor = new OptionGroupEditor(groupsSized(0, 3, 1));
        m_window->navigator->push(editor);
        OptionGroupEditorRow *row = editor->rows().first();
        row->priceField()->setText(price);
        row->maxField()->setText(max);
        const std::optional<CatalogOptionGroup> saved = editor->edited();
        // One unreadable field is enough to hold back the whole group, and the two checks below
        // make sure the error sits on that field and not on its neighbour.
        QCOMPARE(saved.has_value(), cents >= 0 && maximum >= 0);
        QCOMPARE(row->priceField()->hasError(), cents < 0);
        QCOMPARE(row->maxField()->hasError(), maximum < 0);
        // Refused rows have no group to look into, and reading an empty optional would be
        // undefined.
        if (saved) {
            QCOMPARE(saved->options.first().priceCents, cents);
            QCOMPARE(saved->options.first().maxPermitted, maximum);
        }
    }

    // The fields start from the option: its price as Money writes it (empty when free), its
    // maximum (empty when below 1), and the "Máx." column only when the group's maximum is not 1.
    // A maximum that does not read brings the hidden column back, with its message.
    void optionFieldsStartAndHiddenMaximum()
    {
        m_window = std::make_unique<AppWindow>();
        // In this fixture group the maximum is 1, which hides the column. One option costs 800
        // cents, the other is free and has no maximum of its own.
        auto *editor = new OptionGroupEditor(groupsGroup(1));
        m_window->navigator->push(editor);
        const auto rows = editor->rows();
        QCOMPARE(rows[0]->priceField()->text(), QStringLiteral("R$ 8,00"));
        QCOMPARE(rows[1]->priceField()->text(), QString());
        QCOMPARE(rows[1]->priceField()->hint(), QStringLiteral("Grátis"));
        QCOMPARE(rows[0]->maxField()->text(), QStringLiteral("1"));
        QCOMPARE(rows[1]->maxField()->text(), QString());
        QVERIFY(!rows[0]->maxField()->isVisibleTo(editor));
        QVERIFY(!editor->maxTitle()->isVisibleTo(editor));
        rows[0]->maxField()->setText(QStringLiteral("x"));
        // edited() does two things here: it gives no group, and it shows the column so the message
        // is not left on a field nobody can see.
        QVERIFY(!editor->edited());
        QVERIFY(rows[0]->maxField()->isVisibleTo(editor));
        QCOMPARE(rows[0]->maxField()->errorText(), QStringLiteral("Só números"));
        // The other row's empty maximum shows its hint whole, not cut to "Sem l…".
        QVERIFY(rows[1]->maxField()->isVisibleTo(editor));
        // The column has just appeared, and the layout needs a turn of the event loop before
        // widths mean anything.
        QTest::qWait(20);
        QLineEdit *maxLine = rows[1]->maxField()->lineEdit();
        // Compares the width the hint needs with the width the line offers; a failure prints both.
        QVERIFY2(maxLine->fontMetrics().horizontalAdvance(maxLine->placeholderText()) <= maxLine->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(maxLine->fontMetrics().horizontalAdvance(maxLine->placeholderText())).arg(maxLine->contentsRect().width())));
        // Kept and saved even while hidden.
        rows[0]->maxField()->setText(QStringLiteral("4"));
        const auto saved = editor->edited();
        QVERIFY(saved);
        QCOMPARE(saved->options[0].maxPermitted, 4);
        // The field was empty from the start, so it goes back as 0 and not as the 1 of the group
        // or of its neighbour.
        QCOMPARE(saved->options[1].maxPermitted, 0);
        // The link to a catalog item has no field in the row and has to come through the edit
        // untouched. value_or(-1) turns a lost link into a failed comparison.
        QCOMPARE(saved->options[0].itemId.value_or(-1), 501);
    }

    // The keyboard path of a row: the handle moves it with the arrows, Space on the empty
    // picture square opens the chooser.
    void rowsByKeyboard()
    {
        m_window = std::make_unique<AppWindow>();
        auto *editor = new OptionGroupEditor(groupsSized(0, 3, 3));
        m_window->navigator->push(editor);
        // Focus takes effect only in an active window, and the keyboard path depends on it.
        QVERIFY(m_window->activate());
        OptionGroupEditorRow *first = editor->rows().first();
        first->handle()->setFocus();
        // Two presses carry A from the first place to the last: A B C, then B A C, then B C A.
        QTest::keyClick(first->handle(), Qt::Key_Down);
        QTest::keyClick(first->handle(), Qt::Key_Down);
        // The same row object is now last: a move reorders the rows and does not rebuild them, so
        // the handle keeps working for the second press.
        QCOMPARE(editor->rows().last(), first);
        QStringList order;
        const std::optional<CatalogOptionGroup> moved = editor->edited(); // the loop must not outlive it
        QVERIFY(moved);
        for (const CatalogOption &o : moved->options)
            order << o.name;
        QCOMPARE(order, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
        first->pictureButton()->setFocus();
        QTest::keyClick(first->pictureButton(), Qt::Key_Space);
        QVERIFY(answerChooser(m_files.png()));
        QCOMPARE(first->preview()->shows(), CatalogPicturePreview::Shows::pickedBytes);
    }

    void titlesAndWarning()
    {
        m_window = std::make_unique<AppWindow>();
        // This fixture group is used in 3 products, and that count is what brings up the warning
        // and fills in its text.
        auto *used = new OptionGroupEditor(groupsGroup(2));
        m_window->navigator->push(used);
        QCOMPARE(used->titleLabel()->text(), QStringLiteral("Editar grupo"));
        QVERIFY(used->warning());
        QCOMPARE(used->warning()->text(),
                 QStringLiteral("Este grupo é usado em 3 produtos. O que você mudar aqui vale para todos eles."));
        QVERIFY(used->deleteButton());
        QCOMPARE(used->nameField()->hint(), QStringLiteral("Nome do grupo — \"Escolha a borda\""));
        // A group that is not stored yet has nothing to delete and no product using it, so both
        // accessors give null rather than a hidden widget.
        auto *fresh = new OptionGroupEditor(CatalogComplementsTab::newGroup());
        m_window->navigator->push(fresh);
        QCOMPARE(fresh->titleLabel()->text(), QStringLiteral("Novo grupo de complementos"));
        QVERIFY(!fresh->warning());
        QVERIFY(!fresh->deleteButton());
        // A new group starts with one empty row; removing it shows the text for a group without
        // options.
        QTest::mouseClick(fresh->rows().first()->removeButton(), Qt::LeftButton);
        QCOMPARE(fresh->noOptions()->text(),
                 QStringLiteral("Nenhuma opção ainda. Acrescente ao menos uma para o grupo aparecer no cardápio."));
        QTest::mouseClick(fresh->addButton(), Qt::LeftButton);
        QCOMPARE(fresh->rows().size(), 1);
        const CatalogOption added = fresh->rows().first()->option();
        QCOMPARE(added.maxPermitted, 1); // a new option is taken once unless the store says more
        // The missing id marks the option as one that is not stored yet.
        QVERIFY(!added.id);
    }

    // Saved from the page: the JSON body of the edited group, options in their new order; the
    // panel closes once it worked.
    void savedFromThePage()
    {
        CatalogScreen *page = openPage();
        OptionGroupEditor *editor = selectGroup(page, groupsGroup(2));
        QVERIFY(editor);
        // The spaces around the name are there to be trimmed: the body below has it without them.
        editor->nameField()->setText(QStringLiteral("  Adicionais da casa "));
        // Brings the third option, Milho, to the front, so the order becomes 23, 21, 22.
        editor->moveRow(2, 0);
        // After the move, row 1 is Bacon. "7,5" has a single decimal and still means 750 cents.
        editor->rows()[1]->priceField()->setText(QStringLiteral("7,5"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // The selection is cleared only after the save has worked, so this waits for the answer
        // and not merely for the request.
        QVERIFY(QTest::qWaitFor([&] { return !page->complementsTab()->selected(); }, 10000));
        const auto saves = groupSaves();
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].method, QByteArray("PUT"));
        QCOMPARE(saves[0].path, QStringLiteral("/api/catalog/option-groups/2"));
        // The whole body is compared, so a key too many fails as well as one missing. Empty values
        // travel as null, not left out, and options that were not touched are sent again with the
        // rest.
        const Json expected = Json::parse(R"({"name":"Adicionais da casa","description":null,"min_permitted":1,"max_permitted":3,
            "price_method":"max","group_type":"default","status":"available","options":[
            {"id":23,"item_id":null,"name":"Milho","price_cents":200,"default_quantity":0,"max_permitted":1,"status":"available","image_url":null},
            {"id":21,"item_id":null,"name":"Bacon","price_cents":750,"default_quantity":0,"max_permitted":2,"status":"available","image_url":null},
            {"id":22,"item_id":null,"name":"Ovo","price_cents":300,"default_quantity":0,"max_permitted":1,"status":"available","image_url":null}]})");
        // Parsing and dumping the expected text takes its line breaks and spaces out of the
        // comparison.
        QCOMPARE(QString::fromUtf8(saves[0].body), QString::fromStdString(expected.dump()));
        QVERIFY(anyToastSays(root(), ToastCard::Kind::success, QStringLiteral("Complementos salvos!")));
    }

    // A refusal keeps the panel open with what was typed; the page's list keeps the saved name.
    void refusedSaveKeepsThePanel()
    {
        // Answers queue per route: start this one over so the refusal comes first.
        m_server.reset();
        // The reset dropped the menu route along with the others, and the page still asks for it.
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.on("PUT", "/api/catalog/option-groups/1", {422, R"({"message":"Já existe um grupo com esse nome."})"});
        CatalogScreen *page = openPage();
        OptionGroupEditor *editor = selectGroup(page, groupsGroup(1));
        editor->nameField()->setText(QStringLiteral("Adicionais"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // The text of the notice is the one the server sent, so the operator learns the actual
        // reason.
        QVERIFY(QTest::qWaitFor([&] { return anyToastSays(root(), ToastCard::Kind::error, QStringLiteral("Já existe um grupo")); }, 10000));
        // It is the very same editor object: the panel was not rebuilt, which would have lost the
        // typing.
        QCOMPARE(page->complementsTab()->panel(), editor);
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Adicionais"));
        // Nothing is written to the shared state ahead of the answer, so a refusal leaves nothing
        // to roll back.
        QCOMPARE(catalog().value()->optionGroups.first().name, QStringLiteral("Borda"));
        QCOMPARE(page->complementsTab()->selected()->name, QStringLiteral("Borda"));
    }

    // Option pictures go as file parts, one per option with new bytes, under its position; a
    // removed picture is a flag.
    void optionPicturesGoAsFileParts()
    {
        CatalogScreen *page = openPage();
        // A new group comes with one row, so two more options make the three that are named below.
        CatalogOptionGroup fresh = CatalogComplementsTab::newGroup();
        OptionGroupEditor *editor = selectGroup(page, fresh);
        QVERIFY(editor);
        editor->nameField()->setText(QStringLiteral("Bordas"));
        editor->addOption();
        editor->addOption();
        const QStringList names{QStringLiteral("Catupiry"), QStringLiteral("Cheddar"), QStringLiteral("Chocolate")};
        for (int i = 0; i < 3; ++i)
            editor->rows()[i]->nameField()->setText(names[i]);
        // The picture goes on the last option alone. A part numbered by file would be 0 and one
        // numbered by option is 2, so the name checked below tells the two apart.
        const QString file = m_files.png(QStringLiteral("chocolate.png"), Qt::darkRed);
        // Through the real chooser, from the empty picture square.
        OptionGroupEditorRow *third = editor->rows()[2];
        QCOMPARE(third->pictureButton()->toolTip(), QStringLiteral("Adicionar foto"));
        QTest::mouseClick(third->pictureButton(), Qt::LeftButton);
        QVERIFY(answerChooser(file));
        QCOMPARE(third->preview()->shows(), CatalogPicturePreview::Shows::pickedBytes);
        QCOMPARE(third->pictureButton()->toolTip(), QStringLiteral("Foto da opção"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Waits for the request to arrive, whatever the page does with the answer.
        QVERIFY(QTest::qWaitFor([&] { return !groupSaves().isEmpty(); }, 10000));
        const FakeHttpServer::Request r = groupSaves().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/catalog/option-groups"));
        // The boundary between parts is in the content-type header, so the body cannot be read
        // without it.
        const MultipartForm form = MultipartForm::parse(r.header("content-type"), r.body);
        QVERIFY(form.valid);
        QList<MultipartForm::Part> files;
        for (const auto &p : form.parts)
            if (p.filename)
                files << p;
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].name, QStringLiteral("options[2][image]"));
        QCOMPARE(files[0].filename, QStringLiteral("chocolate.png"));
        // The picture has to arrive byte for byte as it is on disk.
        QCOMPARE(files[0].body, PictureFiles::bytesOf(file));
        const auto fields = form.fields();
        QVERIFY(fields.contains(qMakePair(QStringLiteral("name"), QStringLiteral("Bordas"))));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[0][name]"), QStringLiteral("Catupiry"))));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[2][name]"), QStringLiteral("Chocolate"))));
        // Creating is a plain POST, so no `_method` field may ask for another verb.
        QVERIFY(form.named(QStringLiteral("_method")).isEmpty());
    }

    // The picture menu of an option that has one: "Trocar foto" and "Remover foto".
    void optionPictureMenu()
    {
        m_window = std::make_unique<AppWindow>();
        auto *editor = new OptionGroupEditor(groupsGroup(1));
        m_window->navigator->push(editor);
        OptionGroupEditorRow *row = editor->rows().first();
        // The saved picture is known by its address; the preview has no bytes for it.
        QCOMPARE(row->preview()->shows(), CatalogPicturePreview::Shows::address);
        QCOMPARE(row->pictureButton()->accessibleName(), QStringLiteral("Foto da opção"));
        QTest::mouseClick(row->pictureButton(), Qt::LeftButton);
        QMenu *menu = row->pictureMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        // The order counts as well: the removal is triggered below by its position, 1.
        QCOMPARE(texts, (QStringList{QStringLiteral("Trocar foto"), QStringLiteral("Remover foto")}));
        menu->actions().at(1)->trigger();
        QCOMPARE(row->preview()->shows(), CatalogPicturePreview::Shows::nothing);
        QCOMPARE(row->pictureButton()->toolTip(), QStringLiteral("Adicionar foto"));
        // The removal is held as a flag on the option until the group is saved.
        const auto saved = editor->edited();
        QVERIFY(saved->options.first().removeImage);
        QVERIFY(saved->options.first().toJson().contains("remove_image"));
        // Picking again takes the removal back.
        row->usePicked(*PictureChooser::load(m_files.png()));
        // If the flag stayed, the save would ask to remove the picture and send a new one at once.
        QVERIFY(!editor->edited()->options.first().removeImage);
    }

    // "Cancelar" after editing: no request, the group (pictures included) as it was, and the
    // next selection starts from the saved group.
    void cancelLeavesTheGroupAsItWas()
    {
        CatalogScreen *page = openPage();
        // A separate copy, kept to compare with what the shared state holds after the cancel.
        const CatalogOptionGroup before = groupsGroup(1);
        OptionGroupEditor *editor = selectGroup(page, before);
        editor->nameField()->setText(QStringLiteral("Outra"));
        // The edit covers what could leak: the name, a picture removed, a picture added and the
        // switch.
        editor->rows().first()->removePicture();
        editor->rows()[1]->usePicked(*PictureChooser::load(m_files.png()));
        QTest::mouseClick(editor->requiredSwitch(), Qt::LeftButton);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!page->complementsTab()->selected());
        QVERIFY(groupSaves().isEmpty());
        // Read from the shared state and not from the fixture, since that is where a careless
        // editor would have left its changes.
        const CatalogOptionGroup held = catalog().value()->optionGroups.first();
        QCOMPARE(held.name, QStringLiteral("Borda"));
        QCOMPARE(held.options.first().imageUrl, before.options.first().imageUrl);
        QVERIFY(!held.options.first().removeImage);
        QVERIFY(!held.options[1].imageBytes);

        // Selects what the shared state holds now, so a leaked edit would show up in the new
        // editor's fields.
        editor = selectGroup(page, catalog().value()->optionGroups.first());
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Borda"));
        QVERIFY(!editor->required());
        QCOMPARE(editor->rows().first()->preview()->shows(), CatalogPicturePreview::Shows::address);
        QCOMPARE(editor->rows()[1]->preview()->shows(), CatalogPicturePreview::Shows::nothing);
        // Saved now, nothing of the abandoned edit travels.
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !groupSaves().isEmpty(); }, 10000));
        // With no new picture the save goes as JSON. A picked picture left behind would have made
        // it a form, which does not parse here.
        const Json body = groupsBody(groupSaves().first());
        QVERIFY(body["name"] == "Borda");
        QVERIFY(!body["options"][0].contains("remove_image"));
    }

    // "Excluir" runs the page's delete flow: confirm, DELETE, the panel closes.
    void deleteFromTheEditor()
    {
        // The common set-up has no DELETE route, so the test adds its own.
        m_server.onJson("DELETE", "/api/catalog/option-groups/2", 200, R"({"message":"ok"})");
        CatalogScreen *page = openPage();
        OptionGroupEditor *editor = selectGroup(page, groupsGroup(2));
        // An unsaved name, typed to show that the question below speaks of the stored group,
        // "Adicionais", and not of what is in the field.
        editor->nameField()->setText(QStringLiteral("Nome digitado"));
        QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
        QTest::qWait(30);
        AppDialog *confirm = topDialog(root());
        QVERIFY(confirm);
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("O grupo \"Adicionais\" será removido de 3 produto(s) e excluído."));
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmOk")), Qt::LeftButton);
        // The panel closes once the deletion was answered, not when the dialog is accepted.
        QVERIFY(QTest::qWaitFor([&] { return !page->complementsTab()->selected(); }, 10000));
        // The first request on that path is the DELETE, so the typed name was not saved on the
        // way.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/catalog/option-groups/2")).first().method, QByteArray("DELETE"));
    }

    // Someone who may only look gets the read-only view; an editor gets the editor.
    void panelFollowsThePermission()
    {
        // The viewer comes first; the same group is then opened by an editor, so permission is the
        // one difference.
        CatalogScreen *page = openPage(false);
        page->complementsTab()->select(groupsGroup(3));
        QTest::qWait(20);
        auto *view = qobject_cast<OptionGroupView *>(page->complementsTab()->panel());
        QVERIFY(view);
        // Searches the whole page, so an editor that was built but kept hidden fails too.
        QVERIFY(page->findChildren<OptionGroupEditor *>().isEmpty());
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("groupViewEmpty"))->text(), QStringLiteral("Nenhuma opção neste grupo."));
        // Replaces the window, and with it the first page; `view` must not be used from here on.
        page = openPage(true);
        QVERIFY(selectGroup(page, groupsGroup(3)));
    }
};

// The Q_OBJECT class lives in a .cpp, so its .moc has to be included after it or the test does not
// link.
RIDODOR_TEST_MAIN(TestCatalogEditorsGroups)
#include "test_catalog_editors_groups.moc"
