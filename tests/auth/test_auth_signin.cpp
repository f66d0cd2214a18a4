/*
 * Drives the sign-in window against a local fake HTTP server and checks what is sent, what ends up
 * in the current user and in storage, and what the screen shows. A typical case queues an answer
 * with onJson(), opens the login page, types and presses as a user would, then waits for the page,
 * notice or overlay to change before it reads the recorded requests. The server, the waiting token
 * and the stored user outlive a case, so init() clears them before it builds a new window, and
 * cleanup() destroys that window. The last cases leave the form aside and call the user service
 * and the user controller directly.
 */
#include "test_registry.h"
#include "auth_fixture.h"
#include "controllers/controllers_manager.h"
#include "controllers/user_controller.h"
#include "core/errors.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "services/user_service.h"
#include "test_env.h"
#include "views/screens/home/home_page.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {
// A complete user record for answers that should succeed. Cases compare against its name and look
// for "tok-owner" in storage, so a change here has to be carried into them. It has no
// "authenticated" field on purpose of the checks: where a case finds that flag true, the sign-in
// code set it.
const QByteArray kOwner =
    R"({"data":{"id":1,"name":"Marta Souza","email":"marta@cantina.com.br","api_token":"tok-owner","role":"user",)"
    R"("permissions":[],"providers":[]}})";
// Title expected on refusals, compared character by character: shownError() joins it to the
// description with '|', while the exception text in verify() joins the two with ": ".
const QString kHeading = QStringLiteral("Ocorreu um erro ao processar sua solicitação");
// Overlay text of a running sign-in. tokenSignIn() compares against it to tell that overlay from
// the one the next page may raise.
const QString kValidating = QStringLiteral("Validando suas informações, por favor aguarde...");

Json bodyOf(const FakeHttpServer::Request &request) { return Json::parse(request.body.toStdString()); }

// Dumping the parsed body drops any spacing, so expected strings are written compact. The order of
// the keys still counts: "name" comes before "email" in them, and a reordered body would fail the
// comparison.
QString text(const Json &value) { return QString::fromStdString(value.dump()); }

// Edits a copy and sets it back once, so a listener sees the token and the cleared flag together
// and the other fields stay as they were. std::nullopt means that no token waits; an empty QString
// is a token that waits but is blank, which emptyTokenIsDroppedWithoutAsking() relies on.
void setWaitingToken(const std::optional<QString> &token)
{
    Device d = device().value();
    d.token = token;
    d.openAddProvider = false;
    device().setValue(d);
}

// The raw text kept under "user", or an empty string when there is none, so a missing entry and an
// empty one look the same to the caller.
QString storedUser()
{
    const auto stored = TestTasks::run(LocalStorage::instance().read(QStringLiteral("user")));
    return stored.value_or(QString());
}
} // namespace

// Qt Test runs the private slots as cases, with init() and cleanup() around every data row, and
// feeds a slot from the one with the same name plus "_data". Members are destroyed in reverse
// order, so a window still alive goes before the server, and the server before the environment.
class TestAuthSignIn : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Started once in initTestCase() and only reset between cases, because its address is exported
    // a single time.
    FakeHttpServer m_server;
    // Null between cases; init() fills it and cleanup() empties it.
    std::unique_ptr<AuthWindow> m_window;

    QList<FakeHttpServer::Request> calls(const QString &path) const { return m_server.requestsTo(path); }
    // Sign-in and sign-up calls; the home page's own calls after a sign-in do not count.
    int signInCalls() const { return calls(QStringLiteral("/api/login")).size() + calls(QStringLiteral("/api/register")).size(); }

    // The single error notice on screen, as "title|description".
    QString shownError() const
    {
        const auto toasts = m_window->toasts();
        // Zero notices, several notices or a single one of another kind all give a text such as
        // "<2 notices>", so a failed comparison prints the count instead of first() being called
        // on an empty list.
        if (toasts.size() != 1 || toasts.first()->kind() != ToastCard::Kind::error)
            return QStringLiteral("<%1 notices>").arg(toasts.size());
        return toasts.first()->title() + QLatin1Char('|') + toasts.first()->description();
    }

private slots:
    void initTestCase()
    {
        // The server has to be running before its address is exported, and both come before the
        // first init() builds a window.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    void init()
    {
        // State is cleared before the window is built, so that the new window cannot pick up a
        // user or a waiting token from the case before.
        m_server.reset();
        setWaitingToken(std::nullopt);
        TestTasks::run(UserRepository::setUserData(nullptr));
        ControllersManager::resetAll();
        m_window = std::make_unique<AuthWindow>();
        // Focus and isVisible() checks depend on this: a child widget does not count as visible
        // while its window is hidden.
        QVERIFY(QTest::qWaitForWindowExposed(m_window->root.get()));
    }

    void cleanup()
    {
        // Runs after a failed case too, so a case that sets the scale to 1.0 cannot slow down the
        // next one. At 0.001 the 300 ms tab slide takes about 0.3 ms.
        m_window.reset();
        Timing::setScale(0.001);
    }

    // The storage file was damaged (a disk fault, a cut power): the start finds nobody, and the
    // sign-in page says once that the saved sign-in is gone.
    void lostSignInIsToldOnce()
    {
        // Truncate replaces the whole storage file. The text written breaks off after "Ma, inside
        // a string that is itself inside a string, so neither the outer object nor the user record
        // in it is complete.
        QFile damaged(m_env.storagePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Not a raw string: moc loses track of a class after one with unbalanced brackets.
        damaged.write("{\"user\":\"{\\\"id\\\":1,\\\"name\\\":\\\"Ma");
        // Closing flushes the buffered bytes; the read that follows opens the storage by its own
        // means and has to find them on disk.
        damaged.close();
        // Damaged storage has to read as no user. An exception here would fail the case as well.
        QVERIFY(!TestTasks::run(UserRepository::getUserData()));

        LoginPage *page = m_window->openLogin();
        auto *notice = page->findChild<QLabel *>(QStringLiteral("loginLostSignIn"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Não foi possível ler a sessão salva neste computador e ela foi perdida. "
                                                "Entre novamente."));
        // The second opening must not have the label at all; a hidden one would fail this check.
        QVERIFY(!m_window->openLogin()->findChild<QLabel *>(QStringLiteral("loginLostSignIn")));
    }

    void signInSendsWhatWasTypedAndStoresTheUser()
    {
        m_server.onJson("POST", "/api/login", 200, kOwner);
        LoginPage *page = m_window->openLogin();
        // The address goes out as typed: the backend decides how addresses compare.
        type(page, "signInEmail", QStringLiteral("Marta@Cantina.com.br"));
        type(page, "signInPassword", QStringLiteral("segredo1"));
        visibleButton(page, QStringLiteral("Continuar"))->click();

        // The cast gives null until the page shown is the home page. QTRY_VERIFY keeps the event
        // loop running meanwhile, which the request and its answer need.
        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        const auto sent = calls(QStringLiteral("/api/login"));
        // QCOMPARE leaves the slot on a mismatch, so first() below is not reached with an empty
        // list. The other cases count before they read for the same reason.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(text(bodyOf(sent.first())), QStringLiteral(R"({"email":"Marta@Cantina.com.br","password":"segredo1"})"));
        // init() left no user, so there is no token to send along with a sign-in.
        QVERIFY(sent.first().header("authorization").isEmpty());

        const auto user = currentUser().value();
        QVERIFY(user);
        QCOMPARE(user->name, QStringLiteral("Marta Souza"));
        QVERIFY(user->authenticated);
        // The token has to be in storage for the next start, while the password must not get there
        // in any form of the record.
        QVERIFY(storedUser().contains(QStringLiteral("tok-owner")));
        QVERIFY(!storedUser().contains(QStringLiteral("segredo1")));
        QVERIFY(!LoadingOverlay::isVisible());
        QVERIFY(m_window->toasts().isEmpty());
    }

    // The backend adds marketplaces before every desktop is updated: one this build does not know
    // is left out, and the user still signs in with the rest.
    void userWithAnUnknownMarketplaceSignsIn()
    {
        m_server.onJson("POST", "/api/login", 200,
                        R"({"data":{"id":1,"name":"Marta Souza","email":"marta@cantina.com.br","api_token":"tok-owner",)"
                        R"("role":"user","permissions":[],"providers":[{"id":3,"provider":"rappi","status":"active"},)"
                        R"({"id":4,"provider":"ifood","status":"active"}]}})");
        LoginPage *page = m_window->openLogin();
        type(page, "signInEmail", QStringLiteral("marta@cantina.com.br"));
        type(page, "signInPassword", QStringLiteral("segredo1"));
        visibleButton(page, QStringLiteral("Continuar"))->click();

        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        QVERIFY(m_window->toasts().isEmpty());
        const auto user = currentUser().value();
        QVERIFY(user);
        // Of the two records sent, id 3 is the unknown one and id 4 the known one. The size shows
        // that one was dropped, the id shows that it was the right one.
        QCOMPARE(user->providers.size(), 1);
        QCOMPARE(user->providers.first()->id, 4);
        // The next start reads the stored user back.
        currentUser().setValue(nullptr);
        // The current user was set to null just above, so this checks that the record written at
        // sign-in can be read again after an entry was left out of it.
        QVERIFY(TestTasks::run(UserRepository::getUserData()));
    }

    // The keyboard alone: the page opens in the e-mail field; type, Tab, type, Enter signs in.
    void signInWithTheKeyboardAlone()
    {
        m_server.onJson("POST", "/api/login", 200, kOwner);
        // Only an active window gives keyboard focus to its widgets; without this focusWidget()
        // would stay null.
        QVERIFY(m_window->activate());
        LoginPage *page = m_window->openLogin();
        QLineEdit *email = field(page, "signInEmail")->lineEdit();
        QLineEdit *password = field(page, "signInPassword")->lineEdit();
        // Focus may arrive a little after the page opens, hence the wait. From here keys go to
        // whatever widget has the focus, not to a named field, so a wrong start field or tab order
        // makes the case fail.
        QTRY_COMPARE(QApplication::focusWidget(), email);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("marta@cantina.com.br"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("segredo1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        const auto sent = calls(QStringLiteral("/api/login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(text(bodyOf(sent.first())), QStringLiteral(R"({"email":"marta@cantina.com.br","password":"segredo1"})"));
    }

    void signUpSendsTheNewAccountTrimmed_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("as typed") << QStringLiteral("marta@cantina.com.br");
        // Two spaces in front, a space and a tab behind. Both rows expect the same body, so the
        // blanks have to be gone before sending.
        QTest::newRow("pasted with blanks") << QStringLiteral("  marta@cantina.com.br \t");
    }
    void signUpSendsTheNewAccountTrimmed()
    {
        QFETCH(QString, email);
        // Sign-up succeeds on 201. The same record answered with 200 is refused, as the "wrong
        // success status" row below shows.
        m_server.onJson("POST", "/api/register", 201, kOwner);
        LoginPage *page = m_window->openLogin();
        visibleButton(page, QStringLiteral("Ainda não tem conta? Cadastre-se"))->click();
        // Presses during the slide are ignored, so without this wait the click on "Criar conta"
        // could be lost.
        QTRY_VERIFY(!page->isSwitchingTabs());
        type(page, "signUpName", QStringLiteral("  Marta Souza "));
        type(page, "signUpEmail", email);
        type(page, "signUpPassword", QStringLiteral("segredo1"));
        type(page, "signUpConfirmation", QStringLiteral("segredo1"));
        visibleButton(page, QStringLiteral("Criar conta"))->click();

        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        const auto sent = calls(QStringLiteral("/api/register"));
        QCOMPARE(sent.size(), 1);
        // The name loses its blanks as well. The confirmation is compared in the form only and
        // does not go out, and the fields the form does not ask for are sent with their defaults.
        QCOMPARE(text(bodyOf(sent.first())),
                 QStringLiteral(R"({"name":"Marta Souza","email":"marta@cantina.com.br","password":"segredo1",)"
                                R"("entregas_expressas_active":false,"entregas_expressas_token":null,"role":"user",)"
                                R"("permissions":[]})"));
        QVERIFY(currentUser().value() && currentUser().value()->authenticated);
    }

    void refusedSignInShowsTheNoticeAndKeepsTheForm_data()
    {
        // 0 is the sign-in tab and 1 the sign-up tab. The number selects the path, the fields to
        // fill and the button to press.
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("sign-up, address taken") << 1 << 422 << QByteArray(R"({"message":"O e-mail já está em uso."})")
                                                << kHeading + QStringLiteral("|O e-mail já está em uso.");
        QTest::newRow("sign-in, wrong password") << 0 << 401 << QByteArray(R"({"message":"Credenciais inválidas"})")
                                                 << kHeading + QStringLiteral("|Credenciais inválidas");
        // The body is not JSON, so there is no message to show and the default text takes its
        // place.
        QTest::newRow("sign-in, no message") << 0 << 500 << QByteArray("<html>erro</html>")
                                             << kHeading + QLatin1Char('|') + kDefaultErrorMessage;
        // A record that does not read fails like any refusal, with the reader's own text.
        QTest::newRow("sign-in, unreadable user")
            << 0 << 200 << QByteArray(R"({"data":{"id":1,"name":"M","email":"m@x.com","role":"chef"}})")
            << QStringLiteral("|JSON inválido em \"role\": papel desconhecido");
        // The record itself is good; only the status is wrong for a sign-up, and that alone has to
        // stop it.
        QTest::newRow("sign-up, wrong success status") << 1 << 200 << kOwner
                                                       << kHeading + QLatin1Char('|') + kDefaultErrorMessage;
    }
    void refusedSignInShowsTheNoticeAndKeepsTheForm()
    {
        QFETCH(int, tab);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, notice);
        Timing::setScale(1.0); // the notice must outlive the checks
        const QString path = tab == 0 ? QStringLiteral("/api/login") : QStringLiteral("/api/register");
        m_server.onJson("POST", path, status, answer);
        LoginPage *page = m_window->openLogin();
        if (tab == 1) {
            visibleButton(page, QStringLiteral("Ainda não tem conta? Cadastre-se"))->click();
            QTRY_VERIFY(!page->isSwitchingTabs());
            type(page, "signUpName", QStringLiteral("Marta"));
            type(page, "signUpEmail", QStringLiteral("marta@cantina.com.br"));
            type(page, "signUpPassword", QStringLiteral("segredo1"));
            type(page, "signUpConfirmation", QStringLiteral("segredo1"));
        } else {
            type(page, "signInEmail", QStringLiteral("marta@cantina.com.br"));
            type(page, "signInPassword", QStringLiteral("segredo1"));
        }
        // The first try is sent with Return from the last field and the second one with the
        // button, so each row covers both ways to submit.
        QTest::keyClick(field(page, tab == 0 ? "signInPassword" : "signUpConfirmation")->lineEdit(), Qt::Key_Return);

        QTRY_COMPARE(m_window->toasts().size(), 1);
        QCOMPARE(shownError(), notice);
        // The text on screen was just found equal to this one, so this also shows that the typed
        // password is not repeated to the user.
        QVERIFY(!notice.contains(QStringLiteral("segredo1")));
        QCOMPARE(calls(path).size(), 1);
        // Compares pointers: it has to be the same page object, since a page built anew would have
        // lost what was typed.
        QCOMPARE(m_window->currentPage(), page);
        // The overlay may close slightly after the notice appears, so its end is waited for.
        QTRY_VERIFY(!LoadingOverlay::isVisible());
        QVERIFY(!currentUser().value());
        QVERIFY(storedUser().isEmpty());
        // The form stays filled for a second try, and a second try goes out.
        QCOMPARE(field(page, tab == 0 ? "signInEmail" : "signUpEmail")->text(), QStringLiteral("marta@cantina.com.br"));
        visibleButton(page, tab == 0 ? QStringLiteral("Continuar") : QStringLiteral("Criar conta"))->click();
        QTRY_COMPARE(calls(path).size(), 2);
        // Let the second try finish here, not in the next case.
        QTRY_COMPARE(m_window->toasts().size(), 2);
    }

    void validationOnlyOnPress_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("typed"); // field name, text, field name, text...
        QTest::addColumn<QStringList>("errors"); // field name, message...
        // Rows list the expected errors in the order in which findChildren() returns the fields,
        // because the two lists are compared entry by entry.
        const QString empty = QStringLiteral("⚠ Esse campo não pode estar vazio");
        QTest::newRow("sign-in, nothing typed")
            << 0 << QStringList{} << QStringList{"signInEmail", empty, "signInPassword", empty};
        // "joao@" has nothing after the at sign, and "12345" is one character short of the six
        // required.
        QTest::newRow("sign-in, bad address and short password")
            << 0 << QStringList{"signInEmail", "joao@", "signInPassword", "12345"}
            << QStringList{"signInEmail", "Por favor, insira um endereço de e-mail válido.", "signInPassword",
                           "⚠ Por favor, digite pelo menos 6 caracteres."};
        QTest::newRow("sign-up, passwords differ")
            << 1
            << QStringList{"signUpName", "Marta", "signUpEmail", "marta@cantina.com.br", "signUpPassword", "segredo1",
                           "signUpConfirmation", "segredo2"}
            << QStringList{"signUpConfirmation", "As senhas não conferem"};
        // "Ma" has two characters, one below the minimum of three; the other fields are valid, so
        // only the name may complain.
        QTest::newRow("sign-up, short name")
            << 1
            << QStringList{"signUpName", "Ma", "signUpEmail", "marta@cantina.com.br", "signUpPassword", "segredo1",
                           "signUpConfirmation", "segredo1"}
            << QStringList{"signUpName", "⚠ Por favor, digite pelo menos 3 caracteres."};
    }
    void validationOnlyOnPress()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, errors);
        LoginPage *page = m_window->openLogin();
        if (tab == 1) {
            visibleButton(page, QStringLiteral("Ainda não tem conta? Cadastre-se"))->click();
            QTRY_VERIFY(!page->isSwitchingTabs());
        }
        // Walks the list in pairs: four entries give i = 0 and i = 2, and the empty list of the
        // first row types nothing.
        for (int i = 0; i + 1 < typed.size(); i += 2)
            type(page, typed[i].toLatin1().constData(), typed[i + 1]);

        // Takes the fields of both tabs, so an error that appears on the tab out of sight is
        // noticed too. The same list is used again after the press.
        const auto fields = page->findChildren<CustomTextField *>();
        for (auto *f : fields)
            QVERIFY2(!f->hasError(), qPrintable(f->objectName() + QStringLiteral(" shows an error while typing")));

        visibleButton(page, tab == 0 ? QStringLiteral("Continuar") : QStringLiteral("Criar conta"))->click();
        QStringList shown;
        for (auto *f : fields) {
            if (f->hasError())
                shown << f->objectName() << f->errorText();
        }
        // Read right after the click with no wait, so the checks have to run inside the press
        // itself.
        QCOMPARE(shown, errors);
        // Gives a request sent by mistake time to reach the server; without the pause the count of
        // zero could be read too early.
        QTest::qWait(20);
        QCOMPARE(signInCalls(), 0);
        QVERIFY(!LoadingOverlay::isVisible());
    }

    void pressDuringTabSwitchDoesNothing()
    {
        Timing::setScale(1.0); // a real 300 ms slide, so the press lands inside it
        LoginPage *page = m_window->openLogin();
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(), QStringLiteral("Bem vindo novamente"));
        visibleButton(page, QStringLiteral("Ainda não tem conta? Cadastre-se"))->click();
        QVERIFY(page->isSwitchingTabs());
        // The title changes as soon as the slide begins, not when it ends.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(), QStringLiteral("Criar sua conta"));

        auto *main = page->findChild<QAbstractButton *>(QStringLiteral("loginMainButton"));
        QCOMPARE(main->text(), QStringLiteral("Criar conta"));
        // Tries both ways to submit while the slide runs. The fields are empty, so a press that
        // got through would leave an error on them, which the loop below would find.
        main->click();
        QTest::keyClick(field(page, "signUpName")->lineEdit(), Qt::Key_Return);
        for (auto *f : page->findChildren<CustomTextField *>())
            QVERIFY(!f->hasError());

        QTRY_VERIFY(!page->isSwitchingTabs());
        // The same button now validates, which shows that the slide, not a dead button, held back
        // the earlier press.
        main->click();
        QCOMPARE(field(page, "signUpName")->errorText(), QStringLiteral("⚠ Esse campo não pode estar vazio"));
        QCOMPARE(signInCalls(), 0);

        visibleButton(page, QStringLiteral("Já tem conta? Entrar"))->click();
        QTRY_VERIFY(!page->isSwitchingTabs());
        QCOMPARE(page->currentTab(), LoginPage::signInTab);
    }

    void passwordVisibilityFollowsItsTab()
    {
        LoginPage *page = m_window->openLogin();
        auto echo = [page](const char *name) { return field(page, name)->lineEdit()->echoMode(); };
        QCOMPARE(echo("signInPassword"), QLineEdit::Password);
        // The sign-up tab was not opened here. Its fields exist from the start, and click() works
        // on a button that is not on screen.
        page->findChild<QAbstractButton *>(QStringLiteral("signUpPasswordVisibility"))->click();
        // The confirmation shares the sign-up flag; the sign-in field keeps its own.
        QCOMPARE(echo("signUpPassword"), QLineEdit::Normal);
        QCOMPARE(echo("signUpConfirmation"), QLineEdit::Normal);
        QCOMPARE(echo("signInPassword"), QLineEdit::Password);
    }

    void tokenSignIn_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("openAddProvider");
        // A waiting token is the token itself, optionally followed by "||" and flags.
        // "tok-1||notaddprovider" sends "tok-1" and leaves the flag false; "tok-1||ifood" and
        // "tok-1||" send the same token with the flag true.
        QTest::newRow("bare token") << "tok-1" << "tok-1" << true;
        QTest::newRow("no-new-connection flag") << "tok-1||notaddprovider" << "tok-1" << false;
        QTest::newRow("other flags") << "tok-1||ifood" << "tok-1" << true;
        QTest::newRow("empty flags") << "tok-1||" << "tok-1" << true;
    }
    void tokenSignIn()
    {
        QFETCH(QString, waiting);
        QFETCH(QString, sent);
        QFETCH(bool, openAddProvider);
        m_server.onJson("POST", "/api/login", 200, kOwner);
        // Set before the page opens, because opening it with a token waiting is what starts the
        // sign-in; no button is pressed in this case.
        setWaitingToken(waiting);
        // The connections page takes the flag as soon as it opens, which may come first.
        bool askedToAdd = false;
        // The or keeps the result true once the flag was seen, even if it is back to false by the
        // time the home page is found.
        const auto watch = connect(&device(), &NotifierBase::changed, this,
                                   [&] { askedToAdd = askedToAdd || device().value().openAddProvider; });
        m_window->openLogin();

        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        disconnect(watch);
        const auto requests = calls(QStringLiteral("/api/login"));
        QCOMPARE(requests.size(), 1);
        // The token travels alone, without its flags and without an e-mail or password.
        QCOMPARE(text(bodyOf(requests.first())), QStringLiteral(R"({"token":"%1"})").arg(sent));
        QCOMPARE(device().value().token, std::nullopt);
        QCOMPARE(askedToAdd, openAddProvider);
        QVERIFY(currentUser().value() && currentUser().value()->authenticated);
        // The sign-in's overlay is gone. Asked to add a connection, the page starts the iFood one at
        // once behind its own overlay, which must end here and not in the next case.
        QVERIFY(!LoadingOverlay::isVisible() || LoadingOverlay::message() != kValidating);
        // With no connection to add, no second overlay may start, so this is checked at once and
        // not waited for.
        if (!openAddProvider)
            QVERIFY(!LoadingOverlay::isVisible());
        QTRY_VERIFY(!LoadingOverlay::isVisible());
    }

    void refusedTokenIsClearedAndNotRetried()
    {
        // At full speed the notice stays up long enough to be read by the checks after the wait.
        Timing::setScale(1.0);
        m_server.onJson("POST", "/api/login", 401, R"({"message":"Token inválido ou expirado"})");
        setWaitingToken(QStringLiteral("velho||notaddprovider"));
        LoginPage *page = m_window->openLogin();

        QTRY_COMPARE(m_window->toasts().size(), 1);
        QCOMPARE(shownError(), kHeading + QStringLiteral("|Token inválido ou expirado"));
        // A refusal uses the token up just as a success does; otherwise the second opening below
        // would send it again.
        QCOMPARE(device().value().token, std::nullopt);
        QVERIFY(!device().value().openAddProvider);
        QCOMPARE(m_window->currentPage(), page);
        QTRY_VERIFY(!LoadingOverlay::isVisible());
        QVERIFY(!currentUser().value());

        // The form stays usable, and a page opened again does not try the token a second time.
        QVERIFY(visibleButton(page, QStringLiteral("Continuar"))->isEnabled());
        m_window->openLogin();
        // Leaves time for a repeated request to arrive before the count is compared.
        QTest::qWait(50);
        QCOMPARE(calls(QStringLiteral("/api/login")).size(), 1);
    }

    void emptyTokenIsDroppedWithoutAsking()
    {
        // A null QString inside the optional: a value is present, so the page sees a token and has
        // to drop it without a request.
        setWaitingToken(QString());
        m_window->openLogin();
        QTRY_COMPARE(device().value().token, std::nullopt);
        QTest::qWait(20);
        QCOMPARE(signInCalls(), 0);
        QVERIFY(m_window->toasts().isEmpty());
    }

    void verify_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // A 401 is an answer, not a failure: verify() then returns null, which becomes "none"
        // here. A 500 throws, and the text of the exception is compared instead.
        QTest::addColumn<QString>("outcome"); // the user's name, "none", or the error text
        QTest::newRow("still valid") << 200 << kOwner << "Marta Souza";
        QTest::newRow("no longer valid") << 401 << QByteArray(R"({"message":"Unauthenticated."})") << "none";
        QTest::newRow("backend failing") << 500 << QByteArray(R"({"message":"Manutenção"})")
                                         << kHeading + QStringLiteral(": Manutenção");
    }
    void verify()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        m_server.onJson("POST", "/api/user/verify", status, answer);
        // Built before the stored user is loaded, as at start-up: no bearer of its own.
        UserService service;
        QVERIFY(!service.hasBearer());
        auto stored = std::make_shared<User>(User::fromJson(Json::parse(R"({"id":1,"name":"M","email":"m@x.com","role":"user","api_token":"tok-stored"})")));
        TestTasks::run(UserRepository::setUserData(stored));

        QString got;
        try {
            const auto user = TestTasks::run(service.verify());
            got = user ? user->name : QStringLiteral("none");
        } catch (const CustomException &e) {
            got = e.toString();
        }
        QCOMPARE(got, outcome);
        const auto sent = calls(QStringLiteral("/api/user/verify"));
        QCOMPARE(sent.size(), 1);
        // The service had no bearer when it was built, yet the request carries the token stored
        // afterwards, so the token has to be looked up when the request is made.
        QCOMPARE(sent.first().header("authorization"), QByteArray("Bearer tok-stored"));
        QVERIFY(sent.first().body.isEmpty());
    }

    void updateUser_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("notice"); // "title|description" of the one notice
        // The success notice has a title and no description, so the joined text ends with '|'.
        QTest::newRow("saved") << 200 << kOwner << QStringLiteral("Dados atualizados com sucesso!|");
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"Token do Entregas inválido"})")
                                 << kHeading + QStringLiteral("|Token do Entregas inválido");
    }
    void updateUser()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, notice);
        Timing::setScale(1.0);
        m_server.onJson("PUT", "/api/user", status, answer);
        User user = User::fromJson(Json::parse(R"({"id":1,"name":"Marta Souza","email":"marta@cantina.com.br","role":"user","permissions":[]})"));
        // Both values differ from the false and null that a new account sends, so the body
        // compared below shows that they were taken from this user.
        user.entregasExpressasActive = true;
        user.entregasExpressasToken = QStringLiteral("ent-1");

        // Fetched after init() reset the controllers, and held in a local so that the object whose
        // signal is watched is the one that does the update.
        const auto controller = ControllersManager::shared<UserController>();
        bool rebuilt = false;
        connect(controller.get(), &UserController::userUpdated, this, [&rebuilt] { rebuilt = true; });
        bool failed = false;
        try {
            const User saved = TestTasks::run(controller->doUpdateUser(user));
            QCOMPARE(saved.name, QStringLiteral("Marta Souza"));
        } catch (const CustomException &) {
            failed = true;
        }
        // Saving on 200 emits the signal and does not throw; a refusal throws and emits nothing.
        // The notice appears in both cases, so a caller that catches the exception need not show
        // one.
        QCOMPARE(failed, status != 200);
        QCOMPARE(rebuilt, status == 200);
        const auto sent = calls(QStringLiteral("/api/user"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("PUT"));
        QCOMPARE(text(bodyOf(sent.first())),
                 QStringLiteral(R"({"id":1,"name":"Marta Souza","email":"marta@cantina.com.br",)"
                                R"("entregas_expressas_active":true,"entregas_expressas_token":"ent-1","role":"user",)"
                                R"("permissions":[]})"));
        QTRY_COMPARE(m_window->toasts().size(), 1);
        // shownError() accepts error notices only, so the text is put together here to cover the
        // success notice too.
        const auto *toast = m_window->toasts().first();
        QCOMPARE(toast->title() + QLatin1Char('|') + toast->description(), notice);
        QTRY_VERIFY(!LoadingOverlay::isVisible());
        // init() left no current user, so a name found here was published by the save. It may come
        // after the notice, hence the wait.
        if (status == 200)
            QTRY_VERIFY(currentUser().value() && currentUser().value()->name == QStringLiteral("Marta Souza"));
    }
};

RIDODOR_TEST_MAIN(TestAuthSignIn)
#include "test_auth_signin.moc"
