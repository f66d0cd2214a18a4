// The schedule list and dialog: what a row says, the question before removing a schedule in use,
// the season switch and what a save sends.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "run_task.h"
#include "store_coupons_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/availability_form.h"
#include "views/components/store_settings/availability_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace StoreCouponsFixtures;

namespace {
// Finds a button by its exact text, for dialogs that offer no accessor to their buttons. Hidden
// buttons with the same text are passed over. The result is null without a match, so callers wait
// for the dialog before asking.
QPushButton *schedulesButton(QWidget *in, const QString &text)
{
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}
} // namespace

// Drives the schedule section from the outside: openForm() leads to the dialog for a new or an
// existing schedule, and waitForBody() reads what its save sent. The removal tests use the row's
// button and calls() instead, because there the number and order of the requests matter.
class TestStoreCouponsSchedules : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    AvailabilitiesSection *m_section = nullptr;

    // With a row it edits that schedule, without one it starts a new one. It returns null if the
    // old form stays or the new one does not come, each within 3 seconds.
    AvailabilityForm *openForm(AvailabilityRow *row = nullptr)
    {
        // A closed dialog's form goes a moment later: never mistake it for the new one.
        QWidget *window = m_window->root.get();
        if (!QTest::qWaitFor([window] { return window->findChild<AvailabilityForm *>() == nullptr; }, 3000))
            return nullptr;
        if (row)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        else
            m_section->createButton()->click();
        QWidget *root = m_window->root.get();
        if (!QTest::qWaitFor([root] { return root->findChild<AvailabilityForm *>() != nullptr; }, 3000))
            return nullptr;
        return root->findChild<AvailabilityForm *>();
    }

    // Returns the body of the matching request, the latest one if there are several. On a timeout
    // the string is empty, which fails the caller's comparison, so the result of the wait itself
    // can be dropped.
    std::string waitForBody(const QByteArray &method, const QString &path)
    {
        std::string body;
        (void)QTest::qWaitFor([&] {
            for (const auto &r : m_server.requests())
                if (r.method == method && r.path == path)
                    body = bodyOf(r);
            // An empty body counts as not there yet, which suits the saves read here, as they all
            // carry JSON.
            return !body.empty();
        }, 5000);
        return body;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // The menu gets an answer as well, though the list needs the schedules alone, because a
    // removal reloads both. The schedules are fetched before the section is built, and the record
    // is emptied last.
    void init()
    {
        Timing::setScale(1.0);
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/availabilities", 200, kSchedules);
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_window = std::make_unique<AppWindow>(QSize(1100, 800));
        TestTasks::run(CatalogController::instance()->doGetAvailabilities());
        m_section = new AvailabilitiesSection();
        m_window->navigator->push(m_section);
        QVERIFY(m_window->activate());
        QCOMPARE(m_section->rows().size(), 2);
        m_server.clear();
    }

    // The window goes first, while the controllers its widgets read from still hold their data;
    // those are reset afterwards for the next test.
    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
    }

    void rows()
    {
        AvailabilityRow *lunch = m_section->rows().at(0);
        QCOMPARE(lunch->nameLabel()->text(), QStringLiteral("Almoço executivo"));
        // Neighbouring days with the same hours are drawn together, seg a sex, and a day with
        // other hours follows after the dot.
        QCOMPARE(lunch->summaryLabel()->text(), QStringLiteral("seg a sex 11:00–15:00 · sáb 18:00–23:00"));
        QVERIFY(lunch->usageLabel());
        QCOMPARE(lunch->usageLabel()->text(), QStringLiteral("Em uso em 2 produtos e 1 categoria"));
        AvailabilityRow *festival = m_section->rows().at(1);
        // This schedule has an empty list of hours, as its saved body further down shows, and that
        // reads as open all day, every day. Its season is not part of this text.
        QCOMPARE(festival->summaryLabel()->text(), QStringLiteral("Todos os dias, o dia inteiro"));
        // Without any use there is no label, rather than an empty one.
        QVERIFY(!festival->usageLabel());
    }

    void usage_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("text");
        QTest::newRow("one product") << 1 << 0 << "Em uso em 1 produto";
        // A count of 0 is left out together with the joining "e", so 0 products and 2 categories
        // name the categories alone.
        QTest::newRow("categories only") << 0 << 2 << "Em uso em 2 categorias";
        QTest::newRow("both") << 3 << 1 << "Em uso em 3 produtos e 1 categoria";
        // With both counts at 0 the text is empty, not a sentence without an ending.
        QTest::newRow("none") << 0 << 0 << "";
    }
    void usage()
    {
        QFETCH(int, items);
        QFETCH(int, categories);
        QFETCH(QString, text);
        // The text is asked for directly, from a schedule with nothing but the two counts set, so
        // no row or window takes part.
        StoreAvailability a;
        a.usedByItems = items;
        a.usedByCategories = categories;
        QCOMPARE(AvailabilityRow::usageText(a), text);
    }

    // A schedule in use asks first; "Cancelar" sends nothing, "Remover" removes it and brings back
    // both the schedules and the menu.
    void removingAScheduleInUseAsks()
    {
        // The DELETE has an answer even in the round that cancels, so a request sent by mistake
        // would complete and show in the record.
        m_server.onJson("DELETE", "/api/catalog/availabilities/3", 200, "{}");
        m_section->rows().at(0)->removeButton()->click();
        AppDialog *dialog = nullptr;
        // The assignment inside the condition keeps the dialog that ended the wait.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = topDialog(m_window->root.get())) != nullptr; }, 3000));
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Remover \"Almoço executivo\"?"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Em uso em 2 produtos e 1 categoria. Sem a agenda, passam a aparecer no cardápio todos os "
                                "dias, o dia inteiro."));
        // While it asks, a second press asks nothing more.
        QVERIFY(!m_section->rows().at(0)->removeButton()->isEnabled());
        schedulesButton(dialog, QStringLiteral("Cancelar"))->click();
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 3000));
        QCOMPARE(calls(m_server), QStringList{});
        // The button is freed after the dialog has closed, so the second round waits for it; a
        // press before that would not ask again.
        QVERIFY(QTest::qWaitFor([&] { return m_section->rows().at(0)->removeButton()->isEnabled(); }, 2000));

        // The second round starts with an empty record, and the schedules now come back as an
        // empty list. The section can therefore end up without rows only if the reload reaches it.
        m_server.reset();
        m_server.onJson("DELETE", "/api/catalog/availabilities/3", 200, "{}");
        m_server.onJson("GET", "/api/catalog", 200, kMenu);
        m_server.onJson("GET", "/api/catalog/availabilities", 200, R"({"availabilities":[]})");
        m_section->rows().at(0)->removeButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return (dialog = topDialog(m_window->root.get())) != nullptr; }, 3000));
        schedulesButton(dialog, QStringLiteral("Remover"))->click();
        QVERIFY(QTest::qWaitFor([&] { return calls(m_server).size() == 3; }, 5000));
        // The order matters: a list fetched before the removal was done could still hold the
        // schedule. The menu is reloaded too, because products and categories were using it.
        QCOMPARE(calls(m_server),
                 (QStringList{"DELETE /api/catalog/availabilities/3", "GET /api/catalog/availabilities", "GET /api/catalog"}));
        QVERIFY(QTest::qWaitFor([&] { return m_section->rows().isEmpty(); }, 3000));
        QCOMPARE(m_section->stateLabel()->text(),
                 QStringLiteral("Nenhuma agenda criada. Sem agenda, todo produto fica sempre disponível — que é o certo para "
                                "a maior parte do cardápio."));
    }

    void removingAnUnusedScheduleAsksNothing()
    {
        m_server.onJson("DELETE", "/api/catalog/availabilities/4", 200, "{}");
        m_section->rows().at(1)->removeButton()->click();
        // No button of a question is pressed here, so the three calls arriving at all shows that
        // nothing was asked.
        QVERIFY(QTest::qWaitFor([&] { return calls(m_server).size() == 3; }, 5000));
        QCOMPARE(calls(m_server).first(), QStringLiteral("DELETE /api/catalog/availabilities/4"));
        // Allows for another dialog being on top, as long as it is not the question, whose name
        // starts with "Remover".
        QVERIFY(!topDialog(m_window->root.get()) || !topDialog(m_window->root.get())->accessibleName().startsWith("Remover"));
    }

    // Turning the season off forgets the picked dates; the save sends none.
    void seasonOffSendsNoDates()
    {
        m_server.onJson("PUT", "/api/catalog/availabilities/4", 200, R"({"id":4})");
        AvailabilityForm *form = openForm(m_section->rows().at(1));
        QVERIFY(form);
        QCOMPARE(topDialog(m_window->root.get())->accessibleName(), QStringLiteral("Editar agenda"));
        QVERIFY(form->hasSeason());
        QCOMPARE(form->startField()->text(), QStringLiteral("01/06/2026"));
        QCOMPARE(form->endField()->text(), QStringLiteral("31/07/2026"));
        // The two links take turns: the one that adds a season is hidden while there is one and
        // shows again once it is off.
        QVERIFY(!form->seasonOnLink()->isVisibleTo(form));
        form->seasonOffLink()->click();
        QVERIFY(!form->hasSeason());
        QVERIFY(!form->startField()->isVisibleTo(form));
        QVERIFY(form->seasonOnLink()->isVisibleTo(form));
        // On again: the dates are gone, not kept out of sight.
        form->seasonOnLink()->click();
        QCOMPARE(form->startField()->text(), QString());
        // The look at the emptied fields left the season on, so it is turned off once more before
        // the save. Both dates are then sent as null, not left out.
        form->seasonOffLink()->click();
        form->saveButton()->click();
        QCOMPARE(QString::fromStdString(waitForBody("PUT", QStringLiteral("/api/catalog/availabilities/4"))),
                 QStringLiteral(R"({"name":"Festival de inverno","start_date":null,"end_date":null,"hours":[]})"));
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 5000));
    }

    void newScheduleBody()
    {
        m_server.onJson("POST", "/api/catalog/availabilities", 201, R"({"id":5})");
        AvailabilityForm *form = openForm();
        QVERIFY(form);
        QCOMPARE(topDialog(m_window->root.get())->accessibleName(), QStringLiteral("Nova agenda"));
        QVERIFY(!form->hasSeason());
        // The blanks around the name are dropped in the body below, while those between the words
        // stay.
        form->nameField()->setText(QStringLiteral("  Café da manhã "));
        // Nothing here sets a time, so the 18:00 to 23:00 in the body is what a day gets when it
        // is opened.
        form->hoursEditor()->setDayOpen(QStringLiteral("wednesday"), true);
        // The date fields belong to the season and are emptied when it goes off, so it is turned
        // on before they are filled.
        form->seasonOnLink()->click();
        form->startField()->setText(QStringLiteral("01/06/2026"));
        form->endField()->setText(QStringLiteral("30/06/2026"));
        // Enter in a field saves, as everywhere else.
        QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(QString::fromStdString(waitForBody("POST", QStringLiteral("/api/catalog/availabilities"))),
                 QStringLiteral(R"({"name":"Café da manhã","start_date":"2026-06-01","end_date":"2026-06-30",)"
                                R"("hours":[{"day_of_week":"wednesday","start_time":"18:00","end_time":"23:00"}]})"));
    }

    void refusedBeforeSending_data()
    {
        // Names the one thing to spoil; the test builds a schedule around it that is otherwise
        // complete.
        QTest::addColumn<QString>("breakWhat");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "name" << "availabilityName" << "Informe o nome";
        QTest::newRow("half a time") << "time" << "hoursStart" << "hh:mm";
        QTest::newRow("ends before it starts") << "season" << "availabilityEnd" << "Não pode ser anterior a 10/06/2026";
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, breakWhat);
        QFETCH(QString, field);
        QFETCH(QString, message);
        AvailabilityForm *form = openForm();
        QVERIFY(form);
        // The other cases get a name, so that an empty one cannot be what stops them.
        if (breakWhat != QLatin1String("name"))
            form->nameField()->setText(QStringLiteral("Jantar"));
        form->hoursEditor()->setDayOpen(QStringLiteral("friday"), true);
        // Typed short on purpose: 18:3 could mean 18:03 or 18:30, so it has to be refused and not
        // completed.
        if (breakWhat == QLatin1String("time"))
            form->findChild<CustomTextField *>(QStringLiteral("hoursStart"))->lineEdit()->setText(QStringLiteral("18:3"));
        // The end, 1 June, is before the start, 10 June. The message goes under the end field and
        // names the start date.
        if (breakWhat == QLatin1String("season")) {
            form->seasonOnLink()->click();
            form->startField()->setText(QStringLiteral("10/06/2026"));
            form->endField()->setText(QStringLiteral("01/06/2026"));
        }
        form->saveButton()->click();
        // Gives a request sent by mistake the time to reach the record before the calls are
        // counted.
        QTest::qWait(100);
        QCOMPARE(calls(m_server), QStringList{});
        // Several fields may share one object name, so they are all looked at, and the message
        // under one of them is enough.
        bool shown = false;
        for (FormField *f : form->findChildren<FormField *>(field))
            shown = shown || f->errorText() == message;
        QVERIFY2(shown, qPrintable(message));
        QVERIFY(topDialog(m_window->root.get()));
    }
};

// The test class lives in a .cpp, so its moc output is included below, once the class is complete.
RIDODOR_TEST_MAIN(TestStoreCouponsSchedules)
#include "test_store_coupons_schedules.moc"
