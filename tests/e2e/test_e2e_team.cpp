/*
 * Drives the real window through sign-in, team management and password reset, with a development
 * server process answering the requests. The helpers find widgets by text or object name and act
 * on them with clicks and keys, and waits cover the time until an answer arrives. The server
 * process lives as long as the class, while its data, the signed-in user and the window are made
 * new for each test. Within a test, signOut() and signIn() switch from one account to another, so
 * the effect of one person's change can be seen by the next.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/user_controller.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "helpers/app_dialog.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/team/funcao_form.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/auth/password_reset_page.h"
#include "views/screens/auth/reset_code_input.h"
#include "views/screens/home/home_page.h"
#include "views/screens/team/team_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// Only a visible, enabled button with exactly this text counts, so one that is still disabled or
// sits on a hidden step is treated as absent. If several match, the first in findChildren() order
// wins; if none does, the result is null.
QAbstractButton *e2eTeamButton(QWidget *root, const QString &text)
{
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Sections fill in as their answers arrive: wait for the button as a person would, then press it.
bool e2eTeamClick(QWidget *root, const QString &text)
{
    QAbstractButton *button = nullptr;
    // The lambda stores the button and tests it in one go, so after a successful wait the pointer
    // is the one found by the last poll. After 10 seconds without a match the text is logged,
    // since the caller's QVERIFY would only show the expression.
    if (!QTest::qWaitFor([&] { return (button = e2eTeamButton(root, text)) != nullptr; }, 10000)) {
        qWarning() << "no button" << text;
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The name must be the object name of a CustomTextField below root. The old content is cleared
// first, so the typed text replaces it instead of being added to it.
void e2eTeamType(QWidget *root, const char *name, const QString &text)
{
    QLineEdit *edit = root->findChild<CustomTextField *>(QString::fromLatin1(name))->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The page key is what follows the prefix in the object name: "sideBarEntry_orders" gives
// "orders". The result is sorted, so expected lists have to be written in alphabetical order and
// say nothing about the order on screen.
QStringList e2eSideBar(QWidget *root)
{
    QStringList names;
    for (auto *entry : root->findChildren<SideBarEntry *>())
        names << entry->objectName().mid(QStringLiteral("sideBarEntry_").size());
    // Help is there for everyone; the pages are what a role decides.
    names.removeAll(QStringLiteral("support"));
    names.sort();
    return names;
}
} // namespace

// An owner sets up the team and a forgetful cashier gets back in, against ridodor-devserver.
class TestE2eTeam : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    // Built by init() and dropped by cleanup(), so root() and the helpers that use it are valid
    // only between the two.
    std::unique_ptr<AppWindow> m_window;

    QWidget *root() const { return m_window->root.get(); }
    // Null when no dialog is open, which the tests use to see that saving has closed the form.
    AppDialog *topDialog() const
    {
        const auto dialogs = AppDialog::openOn(root());
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    // Goes straight to the repository and the controllers instead of through the menu. It also
    // runs when nobody is signed in, as at the start of the first test.
    void signOut()
    {
        TestTasks::run(UserRepository::setUserData(nullptr));
        ControllersManager::resetAll();
    }
    // Through the sign-in page, as an operator does; true on the home page.
    bool signIn(const QString &email, const QString &password)
    {
        auto *page = new LoginPage();
        m_window->navigator->replaceAll(page);
        e2eTeamType(page, "signInEmail", email);
        e2eTeamType(page, "signInPassword", password);
        e2eTeamButton(page, QStringLiteral("Continuar"))->click();
        // Success is read from the window's current page, not from the login page, which the
        // navigation replaces when sign-in works. A refused sign-in therefore shows up as a wait
        // of 10 seconds and a false result.
        return QTest::qWaitFor([&] { return qobject_cast<HomePage *>(m_window->currentPage()) != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    void init()
    {
        // The server outlives each test, so without the reset the role and the person added by one
        // test would still be there in the next.
        m_server.reset();
        device().setValue(Device{});
        signOut();
        m_window = std::make_unique<AppWindow>(QSize(1280, 860));
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }
    void cleanup()
    {
        // The window goes first, so none of its pages is left to react when the user becomes null.
        m_window.reset();
        signOut();
        Timing::setScale(0.001);
    }

    void ownerCreatesARoleAndACashierWhoSeesOnlyThat()
    {
        QVERIFY(signIn(QStringLiteral("marta@cantinadamarta.com.br"), QStringLiteral("ridodor123")));
        auto *page = new TeamPage();
        m_window->navigator->replaceAll(page);
        // The page fills in from the server's answers. The nine catalogue entries and at least one
        // team have to be there before the forms opened below have anything to offer.
        QTRY_VERIFY_WITH_TIMEOUT(page->catalogue().size() == 9 && !page->teams().isEmpty(), 10000);

        // A role that sees orders and the menu: ticking "Editar cardápio" brings "Ver cardápio".
        QVERIFY(e2eTeamClick(page, QStringLiteral("Nova função")));
        QTRY_VERIFY(topDialog() && topDialog()->findChild<FuncaoForm *>());
        auto *form = topDialog()->findChild<FuncaoForm *>();
        e2eTeamType(form, "funcaoFormName", QStringLiteral("Cozinha"));
        QTest::mouseClick(form->checkBoxFor(QStringLiteral("orders.view")), Qt::LeftButton);
        QTest::mouseClick(form->checkBoxFor(QStringLiteral("catalog.edit")), Qt::LeftButton);
        QVERIFY(form->checkBoxFor(QStringLiteral("catalog.view"))->isChecked());
        QVERIFY(e2eTeamClick(form, QStringLiteral("Salvar função")));
        QTRY_VERIFY_WITH_TIMEOUT(!topDialog(), 10000);
        qint64 cozinha = 0;
        // The id is not known beforehand, so the role is looked up by name once the list has been
        // refreshed. The macro runs the lambda again at each poll, and value(0) yields an empty
        // team while there is none, so the loop then simply finds nothing.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const auto &role : page->teams().value(0).availableRoles)
                if (role.name == QLatin1String("Cozinha"))
                    cozinha = role.id;
            return cozinha != 0;
        }(), 10000);

        QVERIFY(e2eTeamClick(page, QStringLiteral("Incluir pessoa")));
        QTRY_VERIFY(topDialog() && topDialog()->findChild<CustomSelect *>(QStringLiteral("memberFormRole")));
        AppDialog *dialog = topDialog();
        e2eTeamType(dialog, "memberFormName", QStringLiteral("Bia Lima"));
        e2eTeamType(dialog, "memberFormEmail", QStringLiteral("bia@cantinadamarta.com.br"));
        // The role is chosen by the id found above, not by opening the list and picking a line.
        dialog->findChild<CustomSelect *>(QStringLiteral("memberFormRole"))->setValue(QVariant::fromValue(cozinha));
        QVERIFY(e2eTeamClick(dialog, QStringLiteral("Enviar convite")));
        QTRY_VERIFY_WITH_TIMEOUT(!topDialog(), 10000);
        QTRY_VERIFY(page->teams().value(0).members.size() == 2);

        // The invited person sets a password with the logged code, as the invitation says.
        signOut();
        const QString email = QStringLiteral("bia@cantinadamarta.com.br");
        // This request has to come before the log is read, because it is what makes the server
        // issue and log a code for the address.
        QCOMPARE(m_server.json("POST", "/api/password/forgot", {{"email", email.toStdString()}}).status, 200);
        const std::string code = m_server.loggedResetCode(email).toStdString();
        QCOMPARE(m_server.json("POST", "/api/password/reset",
                               {{"email", email.toStdString()}, {"code", code}, {"password", "cozinha-2026"},
                                {"password_confirmation", "cozinha-2026"}})
                     .status,
                 200);

        QVERIFY(signIn(email, QStringLiteral("cozinha-2026")));
        const auto user = currentUser().value();
        // The new role does not replace the basic one: role stays cashier and funcaoId points at
        // "Cozinha". A missing id becomes 0 and fails the comparison, since cozinha is known to be
        // nonzero here.
        QVERIFY(user && user->role == RoleEnum::cashier);
        QCOMPARE(user->funcaoId.value_or(0), cozinha);
        // Catalogue and orders come from the rights given to the role. Printers is there although
        // no right was ticked for it.
        QTRY_COMPARE(e2eSideBar(root()), (QStringList{QStringLiteral("catalog"), QStringLiteral("orders"), QStringLiteral("printers")}));
        QVERIFY(AppSettings::pode(Permissao::editarCardapio));
        // Seeing orders does not include changing their status, as that box was left unticked.
        QVERIFY(!AppSettings::pode(Permissao::alterarStatus));
        QVERIFY(!AppSettings::podeAcessar(PagesEnum::teams));
        // The devserver does not take the client's word for it either.
        QCOMPARE(m_server.get(QStringLiteral("/api/teams"), user->apiToken.value_or(QString())).status, 403);
    }

    void forgottenPasswordIsResetWithTheLoggedCode()
    {
        auto *login = new LoginPage();
        m_window->navigator->replaceAll(login);
        e2eTeamButton(login, QStringLiteral("Esqueci minha senha"))->click();
        QTRY_VERIFY(qobject_cast<PasswordResetPage *>(m_window->currentPage()));
        auto *page = qobject_cast<PasswordResetPage *>(m_window->currentPage());
        e2eTeamType(page, "passwordResetEmail", QStringLiteral("caio@cantinadamarta.com.br"));
        QVERIFY(e2eTeamClick(page, QStringLiteral("Enviar código")));
        // The code step shows once the server answered, so the code is in its log by then (reading
        // the log blocks the event loop the request needs).
        QTRY_VERIFY_WITH_TIMEOUT(page->codeInput()->isVisible(), 10000);
        const QString code = m_server.loggedResetCode(QStringLiteral("caio@cantinadamarta.com.br"));
        QCOMPARE(code.size(), 6);
        // Only the first box is given focus by hand. Each key then goes to whatever widget has
        // focus, so the code is complete only if the input moves focus along after every digit.
        page->codeInput()->findChild<QLineEdit *>(QStringLiteral("resetCodeBox0"))->setFocus();
        for (const QChar c : code)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        // Nothing is pressed after the sixth digit: the page has to check the code and go on to
        // the password step by itself.
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<CustomTextField *>(QStringLiteral("passwordResetNew"))->isVisible(), 10000);
        e2eTeamType(page, "passwordResetNew", QStringLiteral("caixa-nova-77"));
        e2eTeamType(page, "passwordResetConfirmation", QStringLiteral("caixa-nova-77"));
        QVERIFY(e2eTeamClick(page, QStringLiteral("Salvar e entrar")));
        // Saving also signs the person in, so the home page follows without a stop at the login
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_window->currentPage()), 10000);
        const auto user = currentUser().value();
        QVERIFY(user && user->authenticated);
        QCOMPARE(user->email, QStringLiteral("caio@cantinadamarta.com.br"));
        QTRY_COMPARE(e2eSideBar(root()), (QStringList{QStringLiteral("orders"), QStringLiteral("printers")}));
        // The new password is the one that works now.
        signOut();
        QVERIFY(signIn(QStringLiteral("caio@cantinadamarta.com.br"), QStringLiteral("caixa-nova-77")));
    }
};

RIDODOR_TEST_MAIN(TestE2eTeam)
#include "test_e2e_team.moc"
