/*
 * Drives the keyboard through a whole offline app window and checks where the focus goes: into a
 * dialog, menu or pop-up when it opens, round inside it on Tab, and back to where it was on
 * Escape. Each test builds its own AppWindow, pushes a page on its navigator and sends real key
 * presses to whatever widget holds the focus at that moment. Dialogs run as detached coroutines
 * that report through a variable on the test's stack, so a test waits for that variable before it
 * reads the answer. The theme mode and the current screen are shared by the whole program and
 * outlive a single window.
 */
#include "test_registry.h"
#include "app_window.h"
#include "core/run_detached.h"
#include "helpers/app_dialog.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/custom_scaffold.h"
#include "views/components/customer_search_dropdown.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/navigation/theme_mode_switch.h"
#include "views/components/navigation/top_bar.h"
#include "views/components/navigation/user_menu.h"
#include "views/components/navigation/user_menu_button.h"
#include "views/screens/home/home_page.h"
#include "home_preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {
QWidget *focused() { return QApplication::focusWidget(); }

// No focus at all counts as outside. The container is compared on its own because isAncestorOf()
// is false for the widget itself.
bool holdsFocus(QWidget *container)
{
    QWidget *f = focused();
    return f && (f == container || container->isAncestorOf(f));
}

// A page with a field the keyboard is in when a dialog opens over it, and a button after it.
struct FormPage {
    // The members are built in this order, and both fields take `page` as their parent, so `page`
    // has to stay first. The struct deletes nothing: the page is meant to be pushed on a
    // navigator.
    QWidget *page = new QWidget();
    QLineEdit *field = new QLineEdit(page);
    QLineEdit *other = new QLineEdit(page);
    FormPage()
    {
        field->setObjectName(QStringLiteral("behindField"));
        field->setAccessibleName(QStringLiteral("Nome"));
        other->setObjectName(QStringLiteral("behindOther"));
        other->setAccessibleName(QStringLiteral("Telefone"));
        auto *column = new QVBoxLayout(page);
        column->addWidget(field);
        column->addWidget(other);
    }
};

// The signed-in frame of a store owner, on the orders page.
HomePage *openHome(AppWindow &window)
{
    auto *home = HomePreview::page(HomePreview::demoOwner(), PagesEnum::orders);
    window.navigator->push(home);
    QTest::qWait(60);
    return home;
}

// What openAlert() leaves behind. `value` is written before `done`, so a test that has waited for
// `done` can read `value`.
struct Closed {
    bool done = false;
    QVariant value;
};

// Suspended at the co_await until the dialog closes. `options` is a copy in the coroutine's frame,
// but `root` and `closed` are plain pointers and have to outlive the dialog. The two fields are
// the content's Tab stops, counted by the test.
QCoro::Task<> openAlert(QWidget *root, AlertDialogOptions options, Closed *closed)
{
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    auto *first = new QLineEdit(content);
    first->setObjectName(QStringLiteral("dialogFirst"));
    first->setAccessibleName(QStringLiteral("Motivo"));
    auto *second = new QLineEdit(content);
    second->setObjectName(QStringLiteral("dialogSecond"));
    second->setAccessibleName(QStringLiteral("Detalhe"));
    column->addWidget(first);
    column->addWidget(second);
    closed->value = co_await AppDialogs::showAlertDialog(root, content, QStringLiteral("Cancelar pedido"), options);
    closed->done = true;
}
} // namespace

class TestA11yKeyboard : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }

    // In these rows Escape closes the dialog when it has at least one other way out, a close
    // button or being dismissible; with neither, it stays.
    void dialogHoldsTheKeyboard_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<bool>("escapeCloses");
        QTest::addRow("close button") << false << true << true;
        QTest::addRow("dismissible, no close button") << true << false << true;
        QTest::addRow("must be answered") << false << false << false;
    }

    void dialogHoldsTheKeyboard()
    {
        QFETCH(bool, dismissible);
        QFETCH(bool, closeButton);
        QFETCH(bool, escapeCloses);
        AppWindow window(QSize(1280, 720));
        QVERIFY(window.activate());
        FormPage behind;
        window.navigator->push(behind.page);
        QTest::qWait(30);
        behind.field->setFocus();
        // The focus has to be in the field before the dialog opens, since the last check expects
        // it to come back to this very widget.
        QTRY_COMPARE(focused(), behind.field);

        AlertDialogOptions options;
        options.dismissible = dismissible;
        options.showCloseButton = closeButton;
        Closed closed;
        // Returns while the dialog is still open, so the test can go on pressing keys. `closed`
        // lives on this stack frame, which is why both branches below wait for `closed.done`
        // before they end.
        runDetached(openAlert(window.root.get(), options, &closed), QStringLiteral("teste"));
        QTRY_COMPARE(AppDialog::openOn(window.root.get()).size(), 1);
        AppDialog *dialog = AppDialog::openOn(window.root.get()).first();
        // The keyboard starts at the content, not at the page behind.
        QCOMPARE(focused()->objectName(), QStringLiteral("dialogFirst"));

        // Round and round in both directions, never behind the dialog.
        QSet<QWidget *> visited;
        // Seven presses go past the end whichever row runs: with three stops that is two rounds
        // and one more, with two stops three rounds and one more. One round alone would not show
        // that Tab wraps.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QVERIFY2(holdsFocus(dialog), qPrintable(focused() ? focused()->objectName() : QStringLiteral("nada")));
            visited.insert(focused());
        }
        // The two line edits, and the close button when there is one. A set is used because each
        // stop is met more than once.
        QCOMPARE(visited.size(), closeButton ? 3 : 2);
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(focused(), Qt::Key_Backtab);
            QVERIFY(holdsFocus(dialog));
        }

        QTest::keyClick(focused(), Qt::Key_Escape);
        // Nothing is expected to happen here, so there is no change to wait for: the pause gives a
        // wrong close time to show. The dialog is then closed from code so that the coroutine
        // finishes while `closed` and the window still exist.
        if (!escapeCloses) {
            QTest::qWait(30);
            QVERIFY(!closed.done);
            QVERIFY(dialog->isVisible());
            AppDialogs::close(dialog->card(), 1);
            QTRY_VERIFY(closed.done);
            return;
        }
        QTRY_VERIFY(closed.done);
        // Escape is not an answer: the caller gets an invalid QVariant.
        QVERIFY(!closed.value.isValid());
        // Back where the keyboard was before the dialog.
        QTRY_COMPARE(focused(), behind.field);
    }

    void confirmDialogStartsOnCancel()
    {
        AppWindow window(QSize(1280, 720));
        QVERIFY(window.activate());
        FormPage behind;
        window.navigator->push(behind.page);
        QTest::qWait(30);
        // The outer optional is empty while the dialog is open; the inner one is the answer
        // itself. That keeps "not closed yet", "closed without an answer" and "answered no" apart,
        // and the test wants the last.
        std::optional<std::optional<bool>> answer;
        // The pointers are parameters, not captures: parameters are copied into the coroutine's
        // frame, while captures would sit in the lambda object, which is gone at the end of this
        // statement, long before the dialog closes.
        runDetached([](QWidget *root, std::optional<std::optional<bool>> *answer) -> QCoro::Task<> {
            *answer = co_await AppDialogs::showConfirmDialog(root, QStringLiteral("Excluir"),
                                                             QStringLiteral("Esta conexão será removida."),
                                                             QStringLiteral("Excluir conexão?"), true);
        }(window.root.get(), &answer), QStringLiteral("teste"));
        QTRY_VERIFY(focused() && focused()->objectName() == QStringLiteral("confirmCancel"));
        // Enter on a destructive question answers the safe way unless the user moved on.
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<bool>(false));
    }

    void userMenuHoldsTheKeyboard()
    {
        AppWindow window(QSize(1280, 720));
        QVERIFY(window.activate());
        HomePage *home = openHome(window);
        UserMenuButton *pill = home->scaffold()->topBar()->userButton();
        pill->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pill, Qt::Key_Space);
        UserMenu *menu = nullptr;
        // The assignment is inside the macro on purpose: it is evaluated again on each try until
        // the menu exists.
        QTRY_VERIFY((menu = home->scaffold()->topBar()->userMenu()));
        QVERIFY(holdsFocus(menu));
        QSet<QWidget *> visited;
        // Six presses make two rounds of the three stops counted below.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QVERIFY(holdsFocus(menu));
            visited.insert(focused());
        }
        // The theme choices are one stop, as radio buttons are; then "Sair" and "Sair do Ridodor"
        // (opening at login waits for the host, and this window has none).
        QCOMPARE(visited.size(), 3);
        QAbstractButton *automatic = menu->themeSwitch()->button(ThemeMode::system);
        QVERIFY(visited.contains(automatic));
        QVERIFY(visited.contains(menu->findChild<QAbstractButton *>(QStringLiteral("userMenuSignOut"))));
        QVERIFY(visited.contains(menu->findChild<QAbstractButton *>(QStringLiteral("userMenuQuit"))));
        // Arrows move between the choices and choose.
        automatic->setFocus(Qt::TabFocusReason);
        QTest::keyClick(automatic, Qt::Key_Right);
        QCOMPARE(focused(), menu->themeSwitch()->button(ThemeMode::light));
        QTRY_COMPARE(themeMode().value(), ThemeMode::light);
        // The theme mode is shared beyond this window, so it is put back before the menu closes.
        themeMode().setValue(ThemeMode::system);
        // Becomes null when the menu is deleted, so the check below asks for more than a hidden
        // menu.
        QPointer<UserMenu> guard(menu);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QTRY_VERIFY(!guard);
        QCOMPARE(focused(), pill);
    }

    void sideBarWorksFromTheKeyboard()
    {
        AppWindow window(QSize(1280, 720));
        QVERIFY(window.activate());
        HomePage *home = openHome(window);
        auto *printers = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_printers"));
        QVERIFY(printers);
        // Tab reaches the entry; Space opens its page.
        bool reached = false;
        // Thirty is only a bound that keeps a missing entry from looping for ever. When nothing
        // has the focus yet, the key goes to the window.
        for (int i = 0; i < 30 && !reached; ++i) {
            QTest::keyClick(focused() ? focused() : window.root.get(), Qt::Key_Tab);
            reached = focused() == printers;
        }
        QVERIFY(reached);
        QTest::keyClick(printers, Qt::Key_Space);
        QTRY_COMPARE(AppSettings::currentScreen().value(), PagesEnum::printers);

        // Opening the reports group rebuilds the list; the keyboard stays on the group.
        auto *reports = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports"));
        reports->setFocus(Qt::TabFocusReason);
        QTest::keyClick(reports, Qt::Key_Space);
        QTRY_VERIFY(home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reportAnalytic")));
        // Compared by name, not with `reports`: the rebuilt list may hold another object for the
        // same group.
        QTRY_VERIFY(focused() && focused()->objectName() == QStringLiteral("sideBarEntry_reports"));
    }

    void customerPickerOpensFromTheKeyboard()
    {
        AppWindow window(QSize(1280, 720));
        QVERIFY(window.activate());
        auto *page = new QWidget();
        auto *picker = new CustomerSearchDropdown(page);
        (new QVBoxLayout(page))->addWidget(picker);
        window.navigator->push(page);
        QTest::qWait(30);
        picker->setFocus(Qt::TabFocusReason);
        // The picker may pass the focus on to a widget inside it, so the box is whatever really
        // got it. It receives the key and must have the focus again after Escape.
        QWidget *box = focused();
        QVERIFY(box && picker->isAncestorOf(box));
        QTest::keyClick(box, Qt::Key_Space);
        QTRY_VERIFY(picker->isOpen());
        QTRY_VERIFY(holdsFocus(picker->popup()));
        QTest::keyClick(focused(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->isOpen());
        QTRY_COMPARE(focused(), box);
    }
};

RIDODOR_TEST_MAIN(TestA11yKeyboard)
#include "test_a11y_keyboard.moc"
