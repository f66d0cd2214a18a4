// "Minha loja" at the default window (1280×720) and at a common laptop screen (1366×768), each
// section and its variants: nothing on screen may run past the right edge of what scrolls it
// (the page scrolls only down, so anything wider is cut), and no button or one-line text may be
// narrower than its own text.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_dialog.h"
#include "helpers/loading_overlay.h"
#include "repositories/catalog_state.h"
#include "store_settings_fixtures.h"
#include "test_env.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/availability_form.h"
#include "views/components/store_settings/choice_chips.h"
#include "views/components/store_settings/delivery_section.h"
#include "views/components/store_settings/identity_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/screens/store_settings/store_settings_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace StoreSettingsFixtures;

namespace {

// The page's share of the window beside the side bar at its full width (260).
const QList<std::pair<const char *, QSize>> kWindows{{"1280x720", QSize(1280 - 260, 720)}, {"1366x768", QSize(1366 - 260, 768)}};

// What is wrong with the widgets under `content`, shown in `viewport`: one line per fault.
QStringList layoutFaults(QWidget *content, QWidget *viewport)
{
    // Faults are gathered rather than stopping at the first, so one run names all the widgets to
    // mend. An empty list means that everything fits.
    QStringList faults;
    // Names a widget in a fault line by its class, object name and the first 40 characters of its
    // text; widgets that are neither labels nor buttons get an empty text.
    const auto name = [](const QWidget *w) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(40));
    };
    for (QWidget *w : content->findChildren<QWidget *>()) {
        // Hidden widgets are skipped because the layout does not keep their geometry up to date,
        // and empty ones because they show nothing. The search is recursive, so nested rows are
        // measured too.
        if (!w->isVisibleTo(viewport->window()) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Parts of the kit's own controls (a scroll bar, a line edit inside a field) follow their parent.
        if (w->inherits("QScrollBar") || qobject_cast<QScrollArea *>(w->parentWidget()))
            continue;
        // The rectangle is in the viewport's coordinates, whatever the depth of nesting. mapTo()
        // needs the viewport to be an ancestor of the widget, so `content` must be the widget
        // scrolled inside it.
        const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1. In a viewport 1000 wide, a widget that fills it ends
        // at 999; an end at 1000 still passes and 1001 is reported. Height is not looked at, since
        // the page may scroll down.
        if (at.right() > viewport->width() || at.left() < 0)
            faults << QStringLiteral("%1 spans %2..%3 of %4").arg(name(w)).arg(at.left()).arg(at.right()).arg(viewport->width());
        // Only one-line text can be measured this way: a wrapping label grows downwards, a picture
        // has no text, and the source of rich text holds tags that are not drawn.
        if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->wordWrap() && label->pixmap().isNull()
                                                                  && !label->text().isEmpty() && label->textFormat() != Qt::RichText) {
            // One pixel of slack is left for rounding. With a text 100 wide and margins of 4 on
            // both sides the limit is 107: a label 107 wide passes, one of 106 is reported.
            if (label->width() < label->fontMetrics().horizontalAdvance(label->text()) + label->contentsMargins().left()
                                     + label->contentsMargins().right() - 1)
                faults << QStringLiteral("%1 cut: %2 of %3").arg(name(w)).arg(label->width()).arg(label->sizeHint().width());
        }
        // A button needs room for its frame and padding as well as its text, so its own minimum
        // hint is the measure, again with one pixel of slack.
        if (const auto *button = qobject_cast<const QPushButton *>(w); button && !button->text().isEmpty()
                                                                       && button->width() < button->minimumSizeHint().width() - 1)
            faults << QStringLiteral("%1 cut: %2 of %3").arg(name(w)).arg(button->width()).arg(button->minimumSizeHint().width());
    }
    return faults;
}

using PageStep = std::function<void(StoreSettingsScreen *)>;
} // namespace

// Needed to carry a PageStep through addColumn() and QFETCH(). It stands outside the unnamed
// namespace because the macro specialises a Qt template, which can't be done from there.
Q_DECLARE_METATYPE(PageStep)

class TestStoreSettingsLayout : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;

    // Waits for the record but not for a form, so callers select a section and then wait for
    // page->form(). The wait means something only because cleanup() clears the record of the
    // previous row.
    StoreSettingsScreen *openPage(QSize size)
    {
        m_window = std::make_unique<AppWindow>(size);
        auto *page = new StoreSettingsScreen(nullptr, true);
        m_window->navigator->push(page);
        if (!QTest::qWaitFor([] { return storeSettings().value().has_value(); }, 10000))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        // Text widths depend on the font, so the application's fonts and theme are in place before
        // any widget is made or measured.
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        // The reset comes first, so that the routes registered below are the ones in force for the
        // test.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/store", 200, kStore);
        m_server.onJson("GET", "/api/catalog/availabilities", 200,
                        "{\"availabilities\": [{\"id\": 1, \"name\": \"Almoço executivo\", \"hours\": []}]}");
    }

    void cleanup()
    {
        // Runs after a failed row too, where a QVERIFY has returned early with the window still
        // open. The window goes before the controllers and records its page uses.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        clearCatalogState();
    }

    void everySectionFits_data()
    {
        QTest::addColumn<SecaoDaLoja>("section");
        QTest::addColumn<PageStep>("step");
        const PageStep none = [](StoreSettingsScreen *) {};
        // Keeps the bare pointer to the mode's name. That is enough because the names passed below
        // are string literals, which live as long as the program.
        const auto mode = [](const char *which) {
            return PageStep([which](StoreSettingsScreen *page) {
                page->form()->sectionAs<DeliverySection>()->modeChips()->chip(QString::fromLatin1(which))->click();
            });
        };
        const QList<std::tuple<const char *, SecaoDaLoja, PageStep>> cases{
            {"identity", SecaoDaLoja::identidade, none},
            {"identity, editing the link", SecaoDaLoja::identidade,
             [](StoreSettingsScreen *page) { page->form()->sectionAs<IdentitySection>()->editSlugButton()->click(); }},
            {"location", SecaoDaLoja::local, none},
            {"delivery by district", SecaoDaLoja::entrega, mode("neighborhood")},
            {"delivery by distance", SecaoDaLoja::entrega, mode("distance")},
            {"delivery by courier", SecaoDaLoja::entrega, mode("courier")},
            // Every day on, one of them with two windows (the remove buttons) and a night past midnight.
            {"delivery, the whole week open", SecaoDaLoja::entrega,
             [](StoreSettingsScreen *page) {
                 HoursEditor *hours = page->form()->sectionAs<DeliverySection>()->hoursEditor();
                 // Monday's hours are copied first and Friday gets its extra window afterwards, so
                 // the copy can't undo it.
                 hours->repeatToOtherDays(QStringLiteral("monday"));
                 hours->addShift(QStringLiteral("friday"));
             }},
            {"pickup", SecaoDaLoja::retirada, none},
            {"payment", SecaoDaLoja::pagamento, none},
            {"notice", SecaoDaLoja::aviso, [](StoreSettingsScreen *page) { page->form()->section()->validate(); }},
        };
        // Ten cases at two sizes make twenty rows. The window's name must stay at the front of the
        // row's name, because the test finds its size from it.
        for (const auto &[window, size] : kWindows) {
            for (const auto &[name, section, step] : cases)
                QTest::addRow("%s, %s", window, name) << section << step;
        }
    }
    void everySectionFits()
    {
        QFETCH(SecaoDaLoja, section);
        QFETCH(PageStep, step);
        // The size is read from the row's name: "1280x720, pickup" takes the first entry, anything
        // else the second. A third entry in kWindows would need a change here. The page gets 1020
        // or 1106 in width, both above the 900 where list and section stand side by side.
        const QSize size = kWindows.at(QByteArray(QTest::currentDataTag()).startsWith("1280") ? 0 : 1).second;
        StoreSettingsScreen *page = openPage(size);
        QVERIFY(page);
        page->select(section);
        QTRY_VERIFY(page->form());
        step(page);
        // Lets the event loop apply the layout changes the step caused; measured at once, widgets
        // could still have their old sizes.
        QTest::qWait(60);
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("storeSectionContent"));
        QVERIFY(scroll && scroll->isVisible());
        // The content as a whole is checked first, since a content wider than its viewport is cut
        // even if no single widget is at fault.
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 wide in %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
        const QStringList faults = layoutFaults(scroll->widget(), scroll->viewport());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Scrolled down to the bottom of "Entrega", another section opens at its own top.
    void anotherSectionStartsAtItsTop()
    {
        StoreSettingsScreen *page = openPage(kWindows.first().second);
        QVERIFY(page);
        page->select(SecaoDaLoja::entrega);
        QTRY_VERIFY(page->form());
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("storeSectionContent"));
        QTest::qWait(30);
        scroll->ensureWidgetVisible(page->form()->saveButton());
        // Proves that the section really was scrolled. If it fitted without scrolling, the last
        // comparison would pass without testing anything.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        page->select(SecaoDaLoja::retirada);
        QTest::qWait(30);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    }

    // "Agendas" › "Nova agenda" with a day switched on: the dialog over the whole window.
    void aNewScheduleFits_data()
    {
        QTest::addColumn<QSize>("size");
        // Full window sizes, without the side bar taken off, because the dialog lies over the
        // whole window.
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void aNewScheduleFits()
    {
        QFETCH(QSize, size);
        StoreSettingsScreen *page = openPage(size);
        QVERIFY(page);
        page->select(SecaoDaLoja::agendas);
        AvailabilitiesSection *section = nullptr;
        QTRY_VERIFY((section = page->findChild<AvailabilitiesSection *>()));
        // Run detached so that the test can go on while openForm() is under way. The section is
        // passed as an argument because a coroutine's parameters are kept in its frame, while a
        // capture would die with the temporary lambda at the first suspension.
        runDetached([](AvailabilitiesSection *s) -> QCoro::Task<> { co_await s->openForm(); }(section), QStringLiteral("agenda"));
        AvailabilityForm *form = nullptr;
        // Searched from the window's root, not from the page, because the dialog is placed over
        // the whole window. The assignment sits inside the macro, so the search is repeated until
        // the form turns up.
        QTRY_VERIFY((form = m_window->root->findChild<AvailabilityForm *>()));
        form->hoursEditor()->setDayOpen(QStringLiteral("monday"), true);
        form->hoursEditor()->addShift(QStringLiteral("monday"));
        QTest::qWait(60);
        QScrollArea *scroll = form->bodyScroll();
        QVERIFY(scroll);
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 wide in %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
        QStringList faults = layoutFaults(scroll->widget(), scroll->viewport());
        // layoutFaults() looks only at the widgets inside the dialog's scrolled body, so the
        // dialog's own frame is checked here, on all four sides of the window.
        const QRect dialog(form->mapTo(m_window->root.get(), QPoint(0, 0)), form->size());
        if (!m_window->root->rect().contains(dialog))
            faults << QStringLiteral("the dialog runs out of the window");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Closes the dialog with an empty answer while the window still exists. A failed check
        // above returns before this point and leaves the dialog to cleanup().
        for (AppDialog *d : AppDialog::openOn(m_window->root.get()))
            d->closeWith(QVariant());
    }
};

RIDODOR_TEST_MAIN(TestStoreSettingsLayout)
#include "test_store_settings_layout.moc"
