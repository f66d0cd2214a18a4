/*
 * Drives the password reset page through its three steps (e-mail, code, new password) in a window
 * against a fake HTTP server, and checks what the user sees, what is sent and what the shared
 * controller holds. One server and one log handler serve the whole run, while init() gives each
 * test a new window and page, reset controllers and no signed-in user. A test registers the
 * server's reply before the input that triggers the request, then waits with the QTRY macros,
 * because answers arrive through the event loop. Tests about the later steps start with
 * reachCodeStep().
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/password_reset_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "helpers/app_colors.h"
#include "test_env.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/screens/auth/password_reset_page.h"
#include "views/screens/auth/reset_code_input.h"
#include "views/screens/home/home_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

namespace {
// The reply to a successful reset. Its api_token is checked twice in
// newPasswordSignsInAndOpensHome(): it must end up in the current user and must not appear in the
// log.
const QByteArray kResetUser =
    R"({"message":"Senha alterada.","user":{"id":2,"name":"Caio Souza","email":"caio@cantina.com.br","api_token":"tok-caio",)"
    R"("role":"cashier","role_id":7,"permissions":["orders.view"],"providers":[]}})";
// The page's own wording, distinct from the message the fake backend sends, so codeFailures() can
// tell the inline error from the toast.
const QString kWrongCode = QStringLiteral("Código incorreto. Confira e digite de novo.");

// Every message Qt logs while a test runs, to prove secrets never reach it.
QStringList &resetLogged()
{
    // A function-local static is built on first use, so the list exists whenever the message
    // handler first runs.
    static QStringList lines;
    return lines;
}
QtMessageHandler g_resetPreviousHandler = nullptr;
// qInstallMessageHandler() takes a plain function pointer, so the handler can't carry state and
// uses the list and the previous handler above. Passing each message on keeps the normal test
// output.
void resetCapture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    resetLogged() << message;
    if (g_resetPreviousHandler)
        g_resetPreviousHandler(type, context, message);
}
} // namespace

class TestPasswordReset : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    // Set anew by init() and handed to the navigator there. Use it only between init() and
    // cleanup(), which takes the window down.
    PasswordResetPage *m_page = nullptr;

    QWidget *root() const { return m_window->root.get(); }
    // Looks the widget up by object name, so the names used in the tests must match those the page
    // sets; findChild() gives null for an unknown one.
    QAbstractButton *button(const char *name) const { return m_page->findChild<QAbstractButton *>(QString::fromLatin1(name)); }
    CustomTextField *field(const char *name) const { return m_page->findChild<CustomTextField *>(QString::fromLatin1(name)); }
    QString heading() const { return m_page->findChild<QLabel *>(QStringLiteral("passwordResetHeading"))->text(); }
    std::shared_ptr<PasswordResetController> controller() const { return ControllersManager::shared<PasswordResetController>(); }
    // One "title|description" string per toast, read from the cards that are in the window right
    // now. A toast without a title therefore starts with the bar, as in "|Senha alterada.
    // Bem-vindo de volta!".
    QStringList toasts() const
    {
        QStringList out;
        for (auto *toast : root()->findChildren<ToastCard *>())
            out << toast->title() + QLatin1Char('|') + toast->description();
        return out;
    }
    // Only the first box is focused by hand. Each later key goes to whichever widget has the focus
    // then, so the digits land in separate boxes only if the input moves the focus on by itself.
    void typeCode(const QString &digits)
    {
        QLineEdit *first = m_page->codeInput()->findChild<QLineEdit *>(QStringLiteral("resetCodeBox0"));
        first->setFocus();
        for (const QChar c : digits)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // The e-mail step done: the page shows the code step.
    void reachCodeStep()
    {
        m_server.onJson("POST", "/api/password/forgot", 200, R"({"message":"ok"})");
        QTest::keyClicks(field("passwordResetEmail")->lineEdit(), QStringLiteral("caio@cantina.com.br"));
        QTest::mouseClick(button("passwordResetSend"), Qt::LeftButton);
        QTRY_COMPARE(heading(), QStringLiteral("Digite o código"));
    }

private slots:
    void initTestCase()
    {
        // A failed start ends initTestCase(), and Qt Test then skips the test functions. The URL
        // is read from the server only after it has started.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
        // Installed once for the run; init() empties the list, so each test sees just its own
        // messages.
        g_resetPreviousHandler = qInstallMessageHandler(resetCapture);
    }
    void init()
    {
        // All shared state is cleared before the window and page are built, so that they start
        // from a signed-out user and reset controllers rather than from what the previous test
        // left.
        m_server.reset();
        resetLogged().clear();
        QGuiApplication::clipboard()->clear();
        TestTasks::run(UserRepository::setUserData(nullptr));
        ControllersManager::resetAll();
        // Notices last their real time: the checks read them. The cooldown test shrinks it.
        Timing::setScale(1.0);
        m_window = std::make_unique<AppWindow>();
        m_page = new PasswordResetPage();
        m_window->navigator->replaceAll(m_page);
        // Key clicks, focus changes and visibility checks in the tests rely on a window that is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }
    void cleanup()
    {
        m_window.reset();
        Timing::setScale(0.001);
    }

    // The 200 ms delay keeps the first request running while two more attempts are made, one
    // through the field and one straight on the controller. Exactly one request may reach the
    // server.
    void sendingTwiceQuicklySendsOnce()
    {
        FakeHttpServer::Response slow;
        slow.body = R"({"message":"ok"})";
        slow.delayMs = 200;
        m_server.on("POST", "/api/password/forgot", slow);
        QCOMPARE(heading(), QStringLiteral("Esqueceu sua senha?"));
        QTest::keyClicks(field("passwordResetEmail")->lineEdit(), QStringLiteral("caio@cantina.com.br"));
        QTest::mouseClick(button("passwordResetSend"), Qt::LeftButton);
        // Compared without waiting: the button has to change within the click itself, before the
        // event loop runs again.
        QCOMPARE(button("passwordResetSend")->text(), QStringLiteral("Aguarde..."));
        QVERIFY(!button("passwordResetSend")->isEnabled());
        // A second press (or Enter) while the first runs is ignored, not queued.
        QTest::keyClick(field("passwordResetEmail")->lineEdit(), Qt::Key_Return);
        // Goes round the disabled button, so this shows that the controller itself refuses a
        // second request and doesn't rely on the page.
        runDetached(controller()->requestCode(QStringLiteral("caio@cantina.com.br")), QStringLiteral("teste"));
        QTRY_COMPARE(heading(), QStringLiteral("Digite o código"));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/password/forgot")).size(), 1);
        QCOMPARE(QString::fromUtf8(m_server.requests().first().body), QStringLiteral(R"({"email":"caio@cantina.com.br"})"));
        // Nobody is signed in after init(), so the request must carry no token.
        QVERIFY(m_server.requests().first().header("authorization").isEmpty());
        QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("passwordResetText"))->text(),
                 QStringLiteral("Enviamos um código de 6 dígitos para caio@cantina.com.br. Ele vale por 15 minutos."));
    }

    // Status 0 marks input that must be stopped on the page, before any request. Any other value
    // only selects the toast branch, since the test registers the 422 reply itself.
    void emailStepRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not an address") << "caio.cantina" << 0 << "";
        QTest::newRow("backend refuses") << "ninguem@x.com" << 422
                                         << "Ocorreu um erro ao processar sua solicitação|Não encontramos uma conta com este e-mail.";
    }
    void emailStepRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(QString, shown);
        m_server.onJson("POST", "/api/password/forgot", 422, R"({"message":"Não encontramos uma conta com este e-mail."})");
        QTest::keyClicks(field("passwordResetEmail")->lineEdit(), typed);
        QTest::mouseClick(button("passwordResetSend"), Qt::LeftButton);
        if (status == 0) {
            QVERIFY(field("passwordResetEmail")->hasError());
            QVERIFY(m_server.requests().isEmpty());
        } else {
            // Comparing the whole list also proves that there is just one toast. The part after
            // the bar is the backend's own message.
            QTRY_COMPARE(toasts(), QStringList{shown});
        }
        QCOMPARE(heading(), QStringLiteral("Esqueceu sua senha?"));
        QCOMPARE(field("passwordResetEmail")->text(), typed);
        // The toast can show before the button is released, so this waits instead of checking at
        // once.
        QTRY_VERIFY(button("passwordResetSend")->isEnabled());
    }

    // Only the backend's refusal says the code is wrong; a failure keeps what was typed.
    void codeFailures_data()
    {
        // saysWrong drives three expectations together. With 422 the inline error is kWrongCode,
        // the boxes are emptied and marked; with 500, 429 or a cut link there is no inline error
        // and "123456" stays in the boxes.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cutLink");
        QTest::addColumn<bool>("saysWrong");
        QTest::newRow("backend refuses the code") << 422 << false << true;
        QTest::newRow("server failure") << 500 << false << false;
        // Too many tries void the code: typing it again cannot help, the backend's message says why.
        QTest::newRow("too many tries") << 429 << false << false;
        QTest::newRow("link cut") << 200 << true << false;
    }
    void codeFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, cutLink);
        QFETCH(bool, saysWrong);
        reachCodeStep();
        FakeHttpServer::Response answer;
        answer.status = status;
        answer.body = R"({"message":"Código inválido ou expirado."})";
        // The status stays 200 in this row, so the failure has to come from the broken reply and
        // not from the status code.
        if (cutLink)
            answer.cutAfter = 3;
        m_server.on("POST", "/api/password/verify", answer);
        // Nothing is clicked afterwards: completing the sixth digit is what sends the code.
        typeCode(QStringLiteral("123456"));
        // The order of the waits matters: the request has arrived, the controller is idle again,
        // the toast is up. Checking the boxes earlier could read the state from before the answer
        // was handled.
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/password/verify")).size(), 1);
        QTRY_VERIFY(!controller()->busy.value());
        QTRY_COMPARE(toasts().size(), 1);
        QCOMPARE(m_page->codeError(), saysWrong ? kWrongCode : QString());
        QCOMPARE(m_page->codeInput()->code(), saysWrong ? QString() : QStringLiteral("123456"));
        QCOMPARE(m_page->codeInput()->hasError(), saysWrong);
        QCOMPARE(heading(), QStringLiteral("Digite o código"));
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/password/verify")).first().body),
                 QStringLiteral(R"({"email":"caio@cantina.com.br","code":"123456"})"));
    }

    // The second call uses another code, 654321, while the first is held for 300 ms. It must
    // return ignored, leave no error on the page and send nothing, and the first must still lead
    // to the password step.
    void confirmingWhileConfirmingIsIgnored()
    {
        reachCodeStep();
        FakeHttpServer::Response slow;
        slow.body = "{}";
        slow.delayMs = 300;
        m_server.on("POST", "/api/password/verify", slow);
        typeCode(QStringLiteral("123456"));
        // The code is reported after a short pause, so busy isn't set as soon as the last digit is
        // typed. Without this wait the second call could come first and be taken as the real one.
        QTRY_VERIFY(controller()->busy.value());
        const auto second = TestTasks::run(controller()->confirmCode(QStringLiteral("654321")));
        QVERIFY(second == PasswordResetController::CodeCheck::ignored);
        QVERIFY(m_page->codeError().isEmpty());
        QTRY_COMPARE(heading(), QStringLiteral("Crie uma senha nova"));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/password/verify")).size(), 1);
    }

    void codeReportedOnlyWhenComplete()
    {
        reachCodeStep();
        m_server.onJson("POST", "/api/password/verify", 200, "{}");
        // A pause of the report: type six, take one back before it goes out.
        Timing::setScale(1);
        typeCode(QStringLiteral("12345"));
        // 350 ms has to be longer than the input's pause before reporting; with a shorter wait the
        // empty request list would prove nothing.
        QTest::qWait(350);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/password/verify")).isEmpty());
        // Boxes count from 0, so resetCodeBox5 is the sixth. The digit and the backspace follow
        // each other at once, which completes the code and makes it incomplete again within the
        // pause.
        QTest::keyClick(m_page->codeInput()->findChild<QLineEdit *>(QStringLiteral("resetCodeBox5")), '6');
        QTest::keyClick(m_page->codeInput()->findChild<QLineEdit *>(QStringLiteral("resetCodeBox5")), Qt::Key_Backspace);
        QTest::qWait(350);
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/password/verify")).isEmpty());
        QTest::keyClick(m_page->codeInput()->findChild<QLineEdit *>(QStringLiteral("resetCodeBox5")), '6');
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/password/verify")).size(), 1);
        QTRY_COMPARE(heading(), QStringLiteral("Crie uma senha nova"));
    }

    // Pixels of the button close to the accent colour (its text, when it can be clicked).
    static int accentPixels(QWidget *button)
    {
        const QImage image = button->grab().toImage();
        const QColor accent = AppColors::primary();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 60;
            }
        return n;
    }

    void cooldownCountsDownEverySecond()
    {
        // Shrinks the timing so that the 60-second countdown fits well inside the 5000 ms wait
        // below.
        Timing::setScale(0.01);
        QList<int> seen;
        // Connected before the code step is reached, because the countdown starts there and its
        // first value, 60, must be recorded too.
        connect(&controller()->cooldown, &NotifierBase::changed, m_page, [&] { seen << controller()->cooldown.value(); });
        reachCodeStep();
        auto *resend = button("passwordResetResend");
        QVERIFY(!resend->isEnabled());
        QVERIFY(resend->text().startsWith(QStringLiteral("Reenviar código em ")));
        // Drawn as out of reach while it waits: none of the accent of a link that can be clicked.
        QCOMPARE(accentPixels(resend), 0);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->cooldown.value(), 0, 5000);
        QTRY_VERIFY(accentPixels(resend) > 0);
        // The full run is 61 values, 60 down to 0, so a skipped, repeated or out-of-order tick
        // fails the comparison.
        QList<int> expected;
        for (int s = 60; s >= 0; --s)
            expected << s;
        QCOMPARE(seen, expected);
        QCOMPARE(resend->text(), QStringLiteral("Reenviar código"));
        QVERIFY(resend->isEnabled());

        // Resending clears the boxes and starts the wait again with the stored address.
        m_page->codeInput()->setCode(QStringLiteral("12"));
        // The two digits set just before make the clearing visible. A second 60 in the recorded
        // values shows that the countdown began again.
        QTest::mouseClick(resend, Qt::LeftButton);
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/password/forgot")).size(), 2);
        QTRY_COMPARE(seen.count(60), 2);
        QVERIFY(m_page->codeInput()->code().isEmpty());
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/password/forgot")).last().body),
                 QStringLiteral(R"({"email":"caio@cantina.com.br"})"));
        // Leaving and coming back starts clean: no cooldown left running.
        controller()->reset();
        QCOMPARE(controller()->cooldown.value(), 0);
        // Counted after reset(), which may itself record a change. At this scale a second lasts
        // about 10 ms, so a countdown still running would add several values during the 50 ms
        // wait.
        const int changes = static_cast<int>(seen.size());
        QTest::qWait(50);
        QCOMPARE(seen.size(), changes);
    }

    // An empty "offered" means that no paste button may appear. Surrounding blanks are dropped,
    // but what remains must be exactly six digits: "  482913\n" is offered, while "código 482913"
    // is not.
    void clipboardOffer_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("offered");
        QTest::newRow("six digits") << "482913" << "482913";
        QTest::newRow("blanks around") << "  482913\n" << "482913";
        QTest::newRow("seven digits") << "4829130" << "";
        QTest::newRow("letters") << "48291a" << "";
        QTest::newRow("digits inside text") << "código 482913" << "";
    }
    void clipboardOffer()
    {
        QFETCH(QString, copied);
        QFETCH(QString, offered);
        reachCodeStep();
        QGuiApplication::clipboard()->setText(copied);
        // The program goes to the back and comes to the front again.
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(Qt::ApplicationInactive);
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(Qt::ApplicationActive, true);
        QTRY_COMPARE(m_page->codeInput()->offeredCode(), offered);
        auto *paste = m_page->codeInput()->findChild<QAbstractButton *>(QStringLiteral("resetCodePaste"));
        QCOMPARE(paste->isVisible(), !offered.isEmpty());
        if (offered.isEmpty())
            return;
        QCOMPARE(paste->text(), QStringLiteral("Colar ") + offered);
        m_server.onJson("POST", "/api/password/verify", 200, "{}");
        // One click is enough: the pasted code is complete, so it is sent without further input
        // and the offer disappears.
        QTest::mouseClick(paste, Qt::LeftButton);
        QVERIFY(!paste->isVisible());
        QTRY_COMPARE(heading(), QStringLiteral("Crie uma senha nova"));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/password/verify")).first().body.contains(offered.toUtf8()));
    }

    // Covers the whole way to a signed-in user: input refused on the page, the reset itself, then
    // the stored user, the cleared controller and the log.
    void newPasswordSignsInAndOpensHome()
    {
        reachCodeStep();
        m_server.onJson("POST", "/api/password/verify", 200, "{}");
        typeCode(QStringLiteral("482913"));
        QTRY_COMPARE(heading(), QStringLiteral("Crie uma senha nova"));

        // "curta" and "outra" break two rules at once, so both fields must show an error while
        // nothing is sent.
        QTest::keyClicks(field("passwordResetNew")->lineEdit(), QStringLiteral("curta"));
        QTest::keyClicks(field("passwordResetConfirmation")->lineEdit(), QStringLiteral("outra"));
        QTest::mouseClick(button("passwordResetSave"), Qt::LeftButton);
        QVERIFY(field("passwordResetNew")->hasError());
        QCOMPARE(field("passwordResetConfirmation")->errorText(), QStringLiteral("⚠ As senhas não coincidem."));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/password/reset")).isEmpty());
        // The eye shows both fields at once.
        QCOMPARE(field("passwordResetNew")->lineEdit()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(m_page->findChild<QAbstractButton *>(QStringLiteral("passwordResetVisibility")), Qt::LeftButton);
        QCOMPARE(field("passwordResetNew")->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(field("passwordResetConfirmation")->lineEdit()->echoMode(), QLineEdit::Normal);

        // keyClicks() adds to the text already there, so the refused passwords have to be removed
        // first.
        field("passwordResetNew")->lineEdit()->clear();
        field("passwordResetConfirmation")->lineEdit()->clear();
        QTest::keyClicks(field("passwordResetNew")->lineEdit(), QStringLiteral("segredo-novo-9"));
        QTest::keyClicks(field("passwordResetConfirmation")->lineEdit(), QStringLiteral("segredo-novo-9"));
        m_server.onJson("POST", "/api/password/reset", 200, kResetUser);
        QTest::mouseClick(button("passwordResetSave"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<HomePage *>(m_window->currentPage()));
        // The e-mail and code were entered in earlier steps, so this body also proves that they
        // were kept until the final request.
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/password/reset")).first().body),
                 QStringLiteral(R"({"email":"caio@cantina.com.br","code":"482913","password":"segredo-novo-9",)"
                                R"("password_confirmation":"segredo-novo-9"})"));
        const auto user = currentUser().value();
        QVERIFY(user && user->authenticated);
        QCOMPARE(user->apiToken.value_or(QString()), QStringLiteral("tok-caio"));
        QVERIFY(toasts().contains(QStringLiteral("|Senha alterada. Bem-vindo de volta!")));
        // Stored: the next start signs in from storage.
        currentUser().setValue(nullptr);
        // The user in memory was set to null just above, so a result here can't come from there.
        QVERIFY(TestTasks::run(UserRepository::getUserData()));
        // The controller is ready for the next visit.
        QVERIFY(controller()->step.value() == PasswordResetStep::email);
        QVERIFY(controller()->email().isEmpty() && controller()->code().isEmpty());
        // Covers everything logged since init(), including the typing and the requests. The
        // password, the code and the token are each searched for, and the offending line is
        // printed on failure.
        for (const QString &line : resetLogged()) {
            QVERIFY2(!line.contains(QStringLiteral("segredo-novo-9")) && !line.contains(QStringLiteral("482913")) &&
                         !line.contains(QStringLiteral("tok-caio")),
                     qPrintable(line));
        }
    }

    // A refusal at the last step must cost the user nothing: same step, password still typed,
    // button usable, and nobody signed in.
    void refusedPasswordKeepsTheStep()
    {
        reachCodeStep();
        m_server.onJson("POST", "/api/password/verify", 200, "{}");
        typeCode(QStringLiteral("482913"));
        QTRY_COMPARE(heading(), QStringLiteral("Crie uma senha nova"));
        m_server.onJson("POST", "/api/password/reset", 422, R"({"message":"Código inválido ou expirado."})");
        QTest::keyClicks(field("passwordResetNew")->lineEdit(), QStringLiteral("segredo-novo-9"));
        QTest::keyClicks(field("passwordResetConfirmation")->lineEdit(), QStringLiteral("segredo-novo-9"));
        QTest::mouseClick(button("passwordResetSave"), Qt::LeftButton);
        QTRY_COMPARE(toasts().size(), 1);
        // The toast may come up while the loading overlay is still closing, so the checks below
        // wait for it to go.
        QTRY_VERIFY(!LoadingOverlay::isVisible());
        QCOMPARE(heading(), QStringLiteral("Crie uma senha nova"));
        QCOMPARE(field("passwordResetNew")->text(), QStringLiteral("segredo-novo-9"));
        QVERIFY(!currentUser().value());
        QVERIFY(button("passwordResetSave")->isEnabled());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
RIDODOR_TEST_MAIN(TestPasswordReset)
#include "test_password_reset.moc"
