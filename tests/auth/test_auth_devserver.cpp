/*
 * Signs in through the real page against a running development server, so requests, answers and
 * storage are exercised together. Each test opens the page in a new window, then waits for the
 * home page or a notice to appear. The expected values depend on the account and hand-over token
 * that the server accepts. State shared through the device, the stored user and the controllers is
 * cleared before each test.
 */
#include "test_registry.h"
#include "auth_fixture.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "repositories/global_state.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"
#include "views/screens/home/home_page.h"

#include <QTest>

// The real client against ridodor-devserver: the two ways in that an operator uses every day.
class TestAuthDevServer : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    std::unique_ptr<AuthWindow> m_window;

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
        // A hand-over token left in the device would sign in as soon as the next login page
        // opened, so the device is cleared before the window exists.
        device().setValue(Device{});
        TestTasks::run(UserRepository::setUserData(nullptr));
        ControllersManager::resetAll();
        m_window = std::make_unique<AuthWindow>();
    }

    void cleanup()
    {
        m_window.reset();
        Timing::setScale(0.001);
    }

    void demoOwnerSignsIn()
    {
        LoginPage *page = m_window->openLogin();
        type(page, "signInEmail", QStringLiteral("marta@cantinadamarta.com.br"));
        type(page, "signInPassword", QStringLiteral("ridodor123"));
        visibleButton(page, QStringLiteral("Continuar"))->click();

        // A real server answers here, so the wait is 10 seconds instead of the macro's default of
        // 5.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_window->currentPage()), 10000);
        const auto user = currentUser().value();
        QVERIFY(user && user->authenticated);
        QCOMPARE(user->email, QStringLiteral("marta@cantinadamarta.com.br"));
        QVERIFY(user->apiToken && !user->apiToken->isEmpty());
        QVERIFY(!user->providers.isEmpty());
        // What was stored reads back as the same account.
        currentUser().setValue(nullptr);
        // The user in memory was just set to null, so a matching id shows that the account can be
        // restored from storage.
        const auto stored = TestTasks::run(UserRepository::getUserData());
        QVERIFY(stored && stored->id == user->id);
    }

    void wrongPasswordStaysOnTheForm()
    {
        Timing::setScale(1.0); // the notice must outlive the checks
        LoginPage *page = m_window->openLogin();
        type(page, "signInEmail", QStringLiteral("marta@cantinadamarta.com.br"));
        type(page, "signInPassword", QStringLiteral("errada123"));
        visibleButton(page, QStringLiteral("Continuar"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->toasts().isEmpty(), 10000);
        QCOMPARE(m_window->toasts().first()->title(), QStringLiteral("Ocorreu um erro ao processar sua solicitação"));
        QCOMPARE(m_window->currentPage(), page);
        QVERIFY(!currentUser().value());
    }

    void handOverTokenSignsIn()
    {
        Device d;
        // The text before the bars is the token. The flag after them keeps openAddProvider off,
        // which the last check confirms.
        d.token = QStringLiteral("demo-handover-5c1e2a||notaddprovider");
        device().setValue(d);
        m_window->openLogin();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_window->currentPage()), 10000);
        QCOMPARE(currentUser().value()->email, QStringLiteral("marta@cantinadamarta.com.br"));
        QCOMPARE(device().value().token, std::nullopt);
        QVERIFY(!device().value().openAddProvider);
    }
};

RIDODOR_TEST_MAIN(TestAuthDevServer)
#include "test_auth_devserver.moc"
