/*
 * Runs the window logic with a real main window and navigator: what closing the window does, and
 * how a login token handed over by the host leads to the sign-in page, after a question when
 * someone is signed in. The tests play the host on its end of the ridodor channel and press the
 * confirmation's buttons, found by their text. User, device token and storage are shared by the
 * whole process, so init() clears them and puts the splash page back before each test. Channel
 * handlers set by a test stay until another replaces them.
 */
#include "test_registry.h"
#include "controllers/controllers_manager.h"
#include "core/errors.h"
#include "core/method_channel.h"
#include "helpers/navigator.h"
#include "main/hand_over.h"
#include "main/window_controller.h"
#include "main/window_event_handler.h"
#include "repositories/global_state.h"
#include "fake_http_server.h"
#include "repositories/local_storage.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"
#include "views/screens/splash/splash_page.h"

#include <QAbstractButton>
#include <QCoroTimer>
#include <QMainWindow>
#include <QMap>
#include <QTest>
#include <chrono>

namespace {
// Works in both directions: a handler set on this end answers the application's calls, and a
// method invoked on it reaches the application's handler.
MethodChannel *hostEnd() { return MethodChannel::endpoint(QStringLiteral("ridodor"), MethodChannel::Side::Host); }

void signInSomeone()
{
    // Goes through the repository instead of setting currentUser() directly, so that the user is
    // in storage as well as in memory; tokenBeforeStart looks at both after a cancel.
    auto user = std::make_shared<User>(User::fromJson(Json::parse(R"({"id":1,"name":"A","email":"e","role":"user","api_token":"old"})")));
    TestTasks::run(UserRepository::setUserData(user));
}

// A keychain that takes its time: removing is slower than writing, so a clear that nobody waits
// for lands after the next sign-in's write.
class SlowKeychain : public StorageBackend
{
public:
    QMap<QString, QString> map;
    // Writes and removals begun but not yet finished. A test waits for zero before it trusts the
    // map.
    int pending = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!map.contains(key))
            co_return std::nullopt;
        co_return map.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        ++pending;
        co_await QCoro::sleepFor(std::chrono::milliseconds(40));
        map.insert(key, value);
        --pending;
    }
    QCoro::Task<> remove(QString key) override
    {
        ++pending;
        // A removal begun at 0 ms takes effect at 250 ms, while a write begun right after it is
        // done at about 40 ms. Unless the removal is awaited first, it erases the new value.
        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
        map.remove(key);
        --pending;
    }
};

// Kept outside the test class because the callback registered below is a plain function, which
// carries no object.
int g_shellResets = 0;
void countShellReset() { ++g_shellResets; }

// Hidden buttons are skipped, so a closed dialog that is not deleted yet does not match. Null
// means not found, which lets QTRY_VERIFY poll until the button appears.
QAbstractButton *buttonWithText(QWidget *root, const QString &text)
{
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}
} // namespace

class TestShell : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    QMainWindow m_window;
    Navigator *m_navigator = nullptr;

private slots:
    void initTestCase()
    {
        m_navigator = new Navigator();
        // The window takes ownership of the navigator, so nothing here deletes it.
        m_window.setCentralWidget(m_navigator);
        m_window.resize(1000, 700);
        m_window.show();
        WindowController::instance().attach(&m_window);
        // Done once for the whole class: a second create() throws, so this cannot move to init().
        WindowEventHandler::create();
        HandOver::registerChannelHandler();
    }

    void init()
    {
        // A default Device has no token, so one left by an earlier test cannot pass for this
        // test's result.
        Device d;
        device().setValue(d);
        TestTasks::run(UserRepository::setUserData(nullptr));
        m_navigator->replaceAll(new SplashPage());
        // closeOnHomeKeepsRunning can leave the window minimised.
        m_window.showNormal();
    }

    void handlersAreCreatedOnce()
    {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, WindowEventHandler::create());
    }

    void closeOnHomeKeepsRunning()
    {
        auto &controller = WindowController::instance();
        // With preventClose on, the home flag decides: true keeps the program running, false lets
        // it quit, as closeElsewhereQuits shows.
        controller.setPreventClose(true);
        homeScreenActive() = true;
        m_window.close();
        // No tray offscreen: the window is minimised so it can be found again.
        QTRY_VERIFY(m_window.isMinimized() || !m_window.isVisible());
        QVERIFY(controller.preventClose());
        QVERIFY(m_window.isVisible());
    }

    // A link that started the program: with nobody signed in the token waits for the sign-in
    // page; a stored sign-in is replaced only after the same question a running program asks.
    void tokenBeforeStart_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("answer"); // button pressed on the confirmation, empty when none shows
        QTest::addColumn<bool>("switched");
        QTest::newRow("nobody signed in") << false << "" << true;
        QTest::newRow("signed in, confirmed") << true << "Trocar de conta" << true;
        QTest::newRow("signed in, cancelled") << true << "Cancelar" << false;
    }
    void tokenBeforeStart()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, answer);
        QFETCH(bool, switched);
        if (signedIn)
            signInSomeone();
        hostEnd()->setMethodCallHandler([](const QString &, const QVariant &) -> QVariant { return QStringLiteral("tok||ifood"); });
        TestTasks::run(HandOver::checkInitialToken());
        if (!answer.isEmpty()) {
            // checkInitialToken() has returned with the question still open, and until it is
            // answered nobody may be signed out.
            QVERIFY(currentUser().value());
            QTRY_VERIFY(buttonWithText(&m_window, answer));
            buttonWithText(&m_window, answer)->click();
        } else {
            // That no dialog comes can only be seen by waiting; 50 ms gives a late one time to
            // show.
            QTest::qWait(50);
            QVERIFY(!buttonWithText(&m_window, QStringLiteral("Trocar de conta")));
        }
        if (switched) {
            QTRY_VERIFY(!currentUser().value());
            QTRY_COMPARE(device().value().token, std::optional<QString>(QStringLiteral("tok||ifood")));
            // Storage is checked besides memory, since a user left there would be found again at
            // the next start.
            QCOMPARE(TestTasks::run(UserRepository::getUserData()), nullptr);
        } else {
            // Gives a wrongly started sign-out time to happen before the user is checked.
            QTest::qWait(50);
            QVERIFY(currentUser().value());
            QVERIFY(!device().value().token);
            QVERIFY(TestTasks::run(UserRepository::getUserData()));
        }
    }

    void emptyOrFailingInitialTokenChangesNothing()
    {
        signInSomeone();
        // Two forms of having no token: an empty answer, and a host that does not know the method
        // and throws. Neither may escape checkInitialToken() or sign anyone out.
        hostEnd()->setMethodCallHandler([](const QString &, const QVariant &) -> QVariant { return QString(); });
        TestTasks::run(HandOver::checkInitialToken());
        hostEnd()->setMethodCallHandler([](const QString &m, const QVariant &) -> QVariant { throw NotImplementedError(m); });
        TestTasks::run(HandOver::checkInitialToken());
        QVERIFY(currentUser().value());
        QVERIFY(!device().value().token);
    }

    void tokenWhileRunning_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("answer"); // button pressed on the confirmation, empty when none shows
        QTest::addColumn<bool>("switched");
        QTest::newRow("nobody signed in") << false << "novo" << "" << true;
        // With nobody signed in, an empty token still opens the sign-in page and is held as an
        // empty string, not as a missing value. With someone signed in, the next row, it is
        // dropped without a question.
        QTest::newRow("nobody, empty token") << false << "" << "" << true;
        QTest::newRow("signed in, empty token") << true << "" << "" << false;
        QTest::newRow("signed in, confirmed") << true << "novo" << "Trocar de conta" << true;
        QTest::newRow("signed in, cancelled") << true << "novo" << "Cancelar" << false;
    }
    void tokenWhileRunning()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, token);
        QFETCH(QString, answer);
        QFETCH(bool, switched);
        if (signedIn)
            signInSomeone();

        TestTasks::run(hostEnd()->invokeMethod(QStringLiteral("onTokenReceived"), token));
        if (!answer.isEmpty()) {
            QTRY_VERIFY(buttonWithText(&m_window, answer));
            buttonWithText(&m_window, answer)->click();
        }
        if (switched) {
            QTRY_VERIFY(qobject_cast<LoginPage *>(m_navigator->currentPage()));
            QTRY_VERIFY(!currentUser().value());
            QCOMPARE(device().value().token, std::optional<QString>(token));
        } else {
            QTest::qWait(50);
            // Still the page init() put there, so nothing navigated.
            QVERIFY(qobject_cast<SplashPage *>(m_navigator->currentPage()));
            QCOMPARE(bool(currentUser().value()), signedIn);
            QVERIFY(!device().value().token);
        }
    }

    // Switching accounts while the keychain is slow: the token sign-in starts only once the old
    // session is gone, carries no old bearer, and the new user is the one that stays.
    void handOverWaitsForTheSlowClear()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        ScopedEnv backend("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toUtf8());
        server.onJson("POST", "/api/login", 200,
                      R"({"data":{"id":2,"name":"Nova Conta","email":"nova@x.com.br","api_token":"tok-new","role":"user",)"
                      R"("permissions":[],"providers":[]}})");
        signInSomeone();
        // LocalStorage takes ownership through the unique_ptr. The raw pointer serves the checks
        // below and must not be used once the backend is replaced at the end.
        auto *keychain = new SlowKeychain();
        // The new backend starts empty, so the signed-in user is copied in; otherwise the clear
        // would have nothing to remove.
        keychain->map.insert(QStringLiteral("user"), QString::fromStdString(currentUser().value()->toJson().dump()));
        LocalStorage::setBackendForTesting(std::unique_ptr<StorageBackend>(keychain));
        ControllersManager::registerCallback(&countShellReset);
        g_shellResets = 0;

        TestTasks::run(hostEnd()->invokeMethod(QStringLiteral("onTokenReceived"), QStringLiteral("tok-handover")));
        QTRY_VERIFY(buttonWithText(&m_window, QStringLiteral("Trocar de conta")));
        buttonWithText(&m_window, QStringLiteral("Trocar de conta"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_navigator->currentPage()), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(keychain->pending, 0, 5000);
        // Longer than the 250 ms a removal takes, so one that starts late has also landed before
        // the map is checked.
        QTest::qWait(300);

        const auto logins = server.requestsTo(QStringLiteral("/api/login"));
        QCOMPARE(logins.size(), 1);
        // The old session's bearer would appear here if the login were sent before the sign-out
        // had finished.
        QVERIFY(logins.first().header("authorization").isEmpty());
        QVERIFY(logins.first().body.contains("tok-handover"));
        QCOMPARE(g_shellResets, 1);
        QVERIFY(currentUser().value());
        QCOMPARE(currentUser().value()->apiToken, std::optional<QString>(QStringLiteral("tok-new")));
        // Memory alone would not show the fault of a late removal; the stored user has to be the
        // new one too.
        QVERIFY(keychain->map.value(QStringLiteral("user")).contains(QStringLiteral("tok-new")));
        m_navigator->replaceAll(new SplashPage());
        LocalStorage::setBackendForTesting(nullptr);
    }

    // Last: quitting ends every event loop that starts afterwards in this process.
    void closeElsewhereQuits()
    {
        auto &controller = WindowController::instance();
        controller.setPreventClose(true);
        homeScreenActive() = false;
        m_window.close();
        // Read straight after close(), so the flag must be dropped within that call, while the
        // hiding of the window may take a moment.
        QVERIFY(!controller.preventClose());
        QTRY_VERIFY(!m_window.isVisible());
    }
};

RIDODOR_TEST_MAIN(TestShell)
#include "test_shell.moc"
