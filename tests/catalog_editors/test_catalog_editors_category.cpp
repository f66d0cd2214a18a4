// The category dialog and the schedule picker the product and category dialogs share.
#include "test_registry.h"
#include "core/timing.h"
#include "catalog_editors_fixtures.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/catalog/availability_picker.h"
#include "views/components/catalog/catalog_category_form.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_hover_icon.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace CatalogEditorsFixtures;

namespace {
StoreAvailability categorySchedule(std::optional<QDate> start, std::optional<QDate> end, bool withHours)
{
    StoreAvailability s;
    s.id = 7;
    s.name = QStringLiteral("Almoço");
    s.startDate = start;
    s.endDate = end;
    if (withHours)
        for (const char *day : {"monday", "tuesday", "wednesday", "thursday", "friday"})
            s.hours << StoreHour{QString::fromLatin1(day), QStringLiteral("11:00"), QStringLiteral("15:00")};
    return s;
}

// Searches the fixture menu, not the live catalog state, and hands back a copy. An unknown id
// gives nullopt, which openForm would take as a request for a new category.
std::optional<CatalogCategory> categoryOf(qint64 id)
{
    for (const CatalogCategory &c : menu().categories)
        if (c.id == id)
            return c;
    return std::nullopt;
}
} // namespace

// Drives the real form, controller and HTTP path against a local fake server. init seeds state and
// canned answers before every test and data row, each test that needs a window builds its own, and
// cleanup tears everything down again.
class TestCatalogEditorsCategory : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Empty until a test creates it. Declared after m_server, so even without cleanup it would be
    // destroyed before the server.
    std::unique_ptr<AppWindow> m_window;

    QWidget *root() const { return m_window->root.get(); }

    // Shows the dialog with a save callback that goes through the real controller, so a click on
    // save ends in a request the fake server records. The form returned belongs to the widget tree
    // and is null if the dialog did not appear, so callers check it first.
    CatalogCategoryForm *openForm(std::optional<CatalogCategory> category, QList<StoreAvailability> schedules)
    {
        m_window = std::make_unique<AppWindow>();
        // Taken before category is moved into show below. The id decides the request: nullopt
        // leads to a POST that creates, 10 leads to a PUT on /categories/10.
        const std::optional<qint64> id = category ? std::optional<qint64>(category->id) : std::nullopt;
        auto controller = CatalogController::instance();
        CatalogCategoryForm::Save save = [controller, id](QString name, QString description, std::optional<qint64> schedule) {
            return controller->doSaveCategory(std::move(name), std::move(description), schedule, id);
        };
        // Detached so that this helper can return while the dialog is still open. schedules, save
        // and category are moved from here on and must not be read again.
        runDetached(shown(CatalogCategoryForm::show(root(), std::move(schedules), std::move(save), std::move(category))),
                    QStringLiteral("teste"));
        // Lets the event loop run so the dialog exists before findChild looks for it.
        QTest::qWait(30);
        return root()->findChild<CatalogCategoryForm *>();
    }

private slots:
    void initTestCase()
    {
        // Notices stay up their real 6 s: the tests read them after the save's reload.
        Timing::setScale(1.0);
        // The server has to be running before its URL is put in the environment, and both happen
        // before any test asks for a controller.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        // Starts each data row with a clean server; savedBody posts to the same path in two rows
        // and expects exactly one request in each.
        m_server.reset();
        // Answers the catalog reload that follows a successful save.
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.onJson("POST", "/api/catalog/categories", 201, kSavedCategory);
        m_server.onJson("PUT", "/api/catalog/categories/10", 200, kSavedCategory);
        // User and catalog are set directly, so no test has to log in or load the menu first.
        currentUser().setValue(editorUser());
        catalog().setValue(menu());
    }

    void cleanup()
    {
        // The window goes first, so its widgets are gone before the controllers are reset and the
        // shared state is cleared.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
        currentUser().setValue(nullptr);
    }

    void scheduleSummary_data()
    {
        QTest::addColumn<std::optional<StoreAvailability>>("schedule");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<StoreAvailability>()
                              << "Sem agenda, aparece no cardápio sempre que a loja está aberta.";
        // Five weekdays with equal hours collapse into the single range "seg a sex 11:00–15:00".
        QTest::newRow("no season") << std::optional<StoreAvailability>(categorySchedule({}, {}, true))
                                   << "seg a sex 11:00–15:00. Fora disso, sai do cardápio e volta sozinho.";
        QTest::newRow("a season")
            << std::optional<StoreAvailability>(categorySchedule(QDate(2026, 6, 1), QDate(2026, 6, 30), false))
            << "Todos os dias, o dia inteiro · 01/06 a 30/06. Fora disso, sai do cardápio e volta sozinho.";
        // A missing start is written "sem prazo" in the start's place, and dates show day and
        // month without the year: 2026-01-09 becomes 09/01.
        QTest::newRow("only an end") << std::optional<StoreAvailability>(categorySchedule({}, QDate(2026, 1, 9), true))
                                     << "seg a sex 11:00–15:00 · sem prazo a 09/01. Fora disso, sai do cardápio e volta sozinho.";
    }
    void scheduleSummary()
    {
        QFETCH(std::optional<StoreAvailability>, schedule);
        QFETCH(QString, text);
        QCOMPARE(AvailabilityPicker::summaryFor(schedule), text);
    }

    // Without schedules only the hint; with them the select, its placeholder for a schedule that
    // is gone, and the clear button back to none.
    void pickerStates()
    {
        m_window = std::make_unique<AppWindow>();
        // An initial id of 7 is passed with an empty list, so the picker must drop it: no select
        // is built and selectedId is empty.
        auto *none = new AvailabilityPicker({}, 7, QStringLiteral("esta categoria"));
        m_window->navigator->push(none);
        QVERIFY(!none->select());
        QCOMPARE(none->noSchedules()->text(),
                 QStringLiteral("Para limitar esta categoria a certos dias e horas, crie uma agenda em Minha loja › Agendas."));
        QVERIFY(!none->selectedId());

        const QList<StoreAvailability> schedules = menu().availabilities;
        // No schedule in the menu has id 99. The select must fall back to its placeholder instead
        // of keeping an id the user cannot see.
        auto *gone = new AvailabilityPicker(schedules, 99, QStringLiteral("este produto"));
        m_window->navigator->push(gone);
        QVERIFY(!gone->select()->value().isValid());
        QCOMPARE(gone->select()->comboBox()->placeholderText(), QStringLiteral("Sempre disponível"));
        QVERIFY(!gone->selectedId());

        auto *picker = new AvailabilityPicker(schedules, 8, QStringLiteral("este produto"));
        m_window->navigator->push(picker);
        QCOMPARE(picker->select()->comboBox()->currentText(), QStringLiteral("Festa junina"));
        QVERIFY(picker->summary()->text().endsWith(QStringLiteral("01/06 a 30/06. Fora disso, sai do cardápio e volta sozinho.")));
        // Starts at 8 rather than empty, so the check after the click fails if changed is never
        // emitted.
        std::optional<qint64> reported = 8;
        connect(picker, &AvailabilityPicker::changed, this, [&reported](std::optional<qint64> id) { reported = id; });
        auto *clear = picker->select()->findChild<QToolButton *>(QStringLiteral("selectClear"));
        // Visibility is asked relative to the picker, so the answer does not depend on whether the
        // window itself is on screen.
        QVERIFY(clear && clear->isVisibleTo(picker));
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!reported);
        QCOMPARE(picker->summary()->text(), QStringLiteral("Sem agenda, aparece no cardápio sempre que a loja está aberta."));
    }

    void savedBody_data()
    {
        // 0 stands for a new category. A null QString for name or description means "leave the
        // field alone", while an empty one is typed in.
        QTest::addColumn<qint64>("categoryId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("schedule"); // "", "keep" or an id
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // "  Sobremesas " must arrive as "Sobremesas", and the schedule "8" as the JSON number 8.
        QTest::newRow("new, trimmed") << qint64(0) << "  Sobremesas " << "  Doces da casa  " << "8" << QByteArray("POST")
                                      << "/api/catalog/categories"
                                      << QByteArray(R"({"name":"Sobremesas","description":"Doces da casa","availability_id":8})");
        // No schedule is sent as an explicit null and no description as an empty string; neither
        // key is left out.
        QTest::newRow("new without description or schedule")
            << qint64(0) << "Bebidas" << "" << "" << QByteArray("POST") << "/api/catalog/categories"
            << QByteArray(R"({"name":"Bebidas","description":"","availability_id":null})");
        // Nothing is typed, so the body shows what the form prefilled from category 10, including
        // its schedule 7.
        QTest::newRow("edit, untouched") << qint64(10) << QString() << QString() << "keep" << QByteArray("PUT")
                                         << "/api/catalog/categories/10"
                                         << QByteArray(R"({"name":"Pizzas","description":"Assadas no forno a lenha","availability_id":7})");
    }
    void savedBody()
    {
        QFETCH(qint64, categoryId);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, schedule);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        CatalogCategoryForm *form = openForm(categoryId ? categoryOf(categoryId) : std::nullopt, menu().availabilities);
        QVERIFY(form);
        QCOMPARE(topDialog(root())->accessibleName(), categoryId ? QStringLiteral("Editar categoria") : QStringLiteral("Nova categoria"));
        if (!name.isNull())
            form->nameField()->setText(name);
        if (!description.isNull())
            form->descriptionField()->setText(description);
        // Three cases: "keep" skips the call, "" clears the schedule with nullopt, and "8" selects
        // id 8.
        if (schedule != QLatin1String("keep"))
            form->availabilityPicker()->setSelectedId(schedule.isEmpty() ? std::nullopt : std::optional<qint64>(schedule.toLongLong()));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // The dialog closing marks the save as done. The form may be destroyed with it, so the
        // pointer is not used after this wait.
        QVERIFY(QTest::qWaitFor([this] { return !topDialog(root()); }, 10000));
        const auto saves = m_server.requestsTo(path);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].method, method);
        // The expected literal is parsed and dumped again so its spacing does not matter, but the
        // received body is compared as raw text, so an extra or missing key fails too.
        QCOMPARE(QString::fromUtf8(saves[0].body), QString::fromStdString(Json::parse(body.toStdString()).dump()));
    }

    // An empty name is refused before any request; a backend refusal leaves the dialog open with
    // its message; "Cancelar" closes without a request.
    void refusalsAndCancel()
    {
        // Answers queue per route: start this one over so the refusal comes first.
        m_server.reset();
        // The reset above also dropped the answers from init, so the catalog route has to be
        // registered again.
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.on("POST", "/api/catalog/categories", {422, R"({"message":"Já existe uma categoria com esse nome."})"});
        CatalogCategoryForm *form = openForm(std::nullopt, {});
        QVERIFY(form);
        QVERIFY(form->availabilityPicker()->noSchedules());
        // Spaces only: the name counts as empty once trimmed.
        form->nameField()->setText(QStringLiteral("   "));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Gives a wrongly sent request time to reach the server before the check that none
        // arrived.
        QTest::qWait(30);
        QCOMPARE(form->nameField()->errorText(), QStringLiteral("Informe o nome"));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/catalog/categories")).isEmpty());
        form->nameField()->setText(QStringLiteral("Pizzas"));
        QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return); // Enter saves too
        QVERIFY(QTest::qWaitFor([this] { return anyToastSays(root(), ToastCard::Kind::error, QStringLiteral("Já existe uma categoria")); }, 10000));
        QVERIFY(topDialog(root()));
        // The typed name must survive the refusal, so the user can correct it and try again.
        QCOMPARE(form->nameField()->text(), QStringLiteral("Pizzas"));
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !topDialog(root()); }, 5000));
        // The one request is the refused save sent with Enter; neither the blank name nor
        // "Cancelar" added another.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/catalog/categories")).size(), 1);
    }

    // From the page: "Nova categoria" and the section's rename open the dialog.
    void pageOpensTheDialog()
    {
        m_window = std::make_unique<AppWindow>(QSize(1280, 860));
        auto *page = new CatalogScreen(nullptr, false);
        m_window->navigator->push(page);
        QTest::qWait(30);
        // Looked up inside the section of category 10, since the object name alone does not say
        // which category an icon belongs to.
        auto *rename = page->categoryList()->sectionFor(10)->findChild<CatalogHoverIcon *>(QStringLiteral("renameCategory"));
        QVERIFY(rename);
        QTest::mouseClick(rename, Qt::LeftButton);
        QTest::qWait(30);
        auto *form = root()->findChild<CatalogCategoryForm *>();
        QVERIFY(form);
        QCOMPARE(form->nameField()->text(), QStringLiteral("Pizzas"));
        // With -1 as the fallback, a form without a schedule fails the comparison with 7 instead
        // of reading an empty optional.
        QCOMPARE(form->availabilityId().value_or(-1), 7);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !topDialog(root()); }, 10000));
        // Only the number of requests to this path is checked here; savedBody covers the method
        // and body for the same route.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/catalog/categories/10")).size(), 1);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
RIDODOR_TEST_MAIN(TestCatalogEditorsCategory)
#include "test_catalog_editors_category.moc"
