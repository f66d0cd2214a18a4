/*
 * Runs the app's provider screens and plain HTTP calls against a local server process, checking
 * that both sides agree on how a marketplace connection is signed in. The process starts once for
 * the run, and its URL is in the environment before the first login. Around each test, the server
 * data is reset, a new window is built and the demo owner logs in; afterwards the window,
 * controllers and current user are cleared. Two tests finish the sign-in panel directly and watch
 * the grid, notices or side bar, while the data-driven one uses HTTP alone.
 */
#include "test_registry.h"
#include "app_window.h"
#include "connections_fixtures.h"
#include "controllers/controllers_manager.h"
#include "controllers/provider_controller.h"
#include "controllers/user_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "helpers/app_dialogs.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/navigation/side_bar.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/providers/provider_form_view.h"
#include "views/screens/provider/providers_screen.h"

#include <QPushButton>
#include <QTest>

using namespace ConnFixtures;

namespace {
// init() logs in with this pair, so it must match an account that exists after m_server.reset().
const char *const kDevOwnerEmail = "marta@cantinadamarta.com.br";
const char *const kDevOwnerPassword = "ridodor123";

// Collects error toasts anywhere below root, skipping other kinds. The result is a list, so
// comparing it with one expected text also proves that no second error was raised.
QStringList devErrorNotices(QWidget *root)
{
    QStringList out;
    for (ToastCard *t : root->findChildren<ToastCard *>())
        if (t->kind() == ToastCard::Kind::error)
            out << t->description();
    return out;
}
} // namespace

class TestConnectionsDevserver : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    std::unique_ptr<AppWindow> m_window;
    // Taken from the logged-in user in init(), so the direct HTTP calls act for the same account
    // as the screens.
    QString m_token;

    ProvidersScreen *openLoadedPage()
    {
        auto *page = new ProvidersScreen(nullptr, true);
        m_window->navigator->push(page);
        // On failure the QTRY macros run a bare return, which would not compile in a function
        // returning a pointer, hence the void lambda. A timeout leaves only the lambda: the
        // failure is recorded and the page is still returned. Placeholder cards also count as a
        // filled grid.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!page->controller()->loading() && !providerCards(page->list()).isEmpty(), 10000); }();
        return page;
    }

    // Takes a path without a leading slash: "providers" becomes "/api/providers". The HTTP status
    // is dropped, so callers judge the body alone.
    Json apiGet(const QString &path) { return m_server.get(QStringLiteral("/api/") + path, m_token).json; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // Qt Test calls this before every test function, and once per row of a data-driven one, so
    // rows cannot see each other's connections.
    void init()
    {
        // Notices stay their 6 s, so the checks can read them.
        Timing::setScale(1.0);
        // The reset comes before the login, so that the token belongs to the data the test will
        // work on.
        m_server.reset();
        m_window = std::make_unique<AppWindow>();
        auto users = ControllersManager::shared<UserController>();
        QVERIFY(TestTasks::run(users->doLogin(QString::fromLatin1(kDevOwnerEmail), QString::fromLatin1(kDevOwnerPassword))));
        m_token = *currentUser().value()->apiToken;
        QTRY_VERIFY(!LoadingOverlay::isVisible());
    }

    void cleanup()
    {
        // The window goes first, while the controllers and current user that its screens work with
        // still exist.
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
        currentUser().setValue(nullptr);
    }

    // A new store's first connection: "Nova conexão" with iFood, the activation page gives the
    // authorization code, a wrong one is refused with the marketplace's word, the demo one signs in.
    void addIfoodAndSignInWithTheDemoCode()
    {
        auto *page = openLoadedPage();
        // Counts placeholders too, as does the later check for one more card.
        const int before = providerCards(page->list()).size();
        // Started without waiting, because the flow only moves on when the steps below work its
        // dialogs.
        runDetached(page->addProvider(), QStringLiteral("teste"));
        ProviderFormView *form = nullptr;
        // The assignment runs on every retry, so form holds the widget once the check passes.
        QTRY_VERIFY((form = m_window->root->findChild<ProviderFormView *>()));
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("providerFormContinue")), Qt::LeftButton);

        ProviderAuthPanel *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = m_window->root->findChild<ProviderAuthPanel *>()), 10000);
        // A copy, since created.id is still needed after the panel's dialog has closed.
        const Provider created = panel->provider();
        QCOMPARE(created.provider, ProviderEnum(ProviderEnum::ifood));
        QCOMPARE(created.status, ProviderStatusEnum(ProviderStatusEnum::pending));
        const QUrl activation(QString::fromStdString(created.authData.value("url", std::string())));
        const QString code = QString::fromStdString(created.authData.value("code", std::string()));
        QVERIFY(!code.isEmpty());
        QCOMPARE(activation.host(), QStringLiteral("127.0.0.1"));
        const auto page2 = m_server.get(activation.path() + QLatin1Char('?') + activation.query());
        QCOMPARE(page2.status, 200);
        QVERIFY(page2.body.contains(code.toUtf8()));
        QVERIFY(page2.body.contains("AUT-2468-IF"));

        PanelDone::finish(panel, Json("ERRADO"));
        QTRY_COMPARE(devErrorNotices(m_window->root.get()), QStringList{QStringLiteral("Código de autorização inválido ou expirado.")});
        // Keeps the event loop running briefly, so a dialog wrongly closing just after the notice
        // would be caught by the next check.
        QTest::qWait(30);
        QCOMPARE(openDialogTitles(m_window->root.get()), QStringList{QStringLiteral("Autenticação")});

        PanelDone::finish(panel, Json("AUT-2468-IF"));
        QTRY_VERIFY_WITH_TIMEOUT(AppDialog::openOn(m_window->root.get()).isEmpty(), 10000);
        // The card is looked up again on each try, and tested for null first, so a grid that
        // rebuilds its cards does no harm.
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(page->list(), created.id) &&
                                     cardOf(page->list(), created.id)->provider().status == ProviderStatusEnum::active,
                                 10000);
        QCOMPARE(providerCards(page->list()).size(), before + 1);
        QCOMPARE(cardOf(page->list(), created.id)->descriptionText(),
                 QStringLiteral("Sua integração está ativa e pronta para receber pedidos"));
        // The backend now polls it.
        const Json stored = apiGet(QStringLiteral("providers"));
        // One entry must meet all three conditions together; matches spread over different
        // connections do not count.
        bool polled = false;
        for (const Json &p : stored)
            polled = polled || (p["id"] == created.id && p["should_poll"] == true && p["status"] == "active");
        QVERIFY(polled);
    }

    void reconnectingTheExpiredConnectionClearsTheSideBarWarning()
    {
        SideBar bar(false);
        bar.resize(260, 700);
        bar.show();
        // Finds the entry anew on each call instead of keeping a pointer that a rebuilt bar could
        // leave dangling.
        auto entry = [&bar] { return bar.findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_providers")); };
        auto *page = openLoadedPage();
        QTRY_VERIFY(entry() && entry()->trailing() == SideBarEntry::Trailing::error);

        // Relies on the reset data holding an expired connection with id 15.
        ProviderItem *mais = cardOf(page->list(), 15);
        QVERIFY(mais);
        QCOMPARE(mais->provider().status, ProviderStatusEnum(ProviderStatusEnum::expired));
        mais->findChild<QPushButton *>(QStringLiteral("providerSignIn"))->click();
        ProviderAuthPanel *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = m_window->root->findChild<ProviderAuthPanel *>()), 10000);
        QCOMPARE(panel->provider().authData.value("id_restaurante", std::string()), std::string("4821"));

        PanelDone::finish(panel, Json{{"id_restaurante", "4821"}});
        QTRY_VERIFY_WITH_TIMEOUT(AppDialog::openOn(m_window->root.get()).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(entry() && entry()->trailing() == SideBarEntry::Trailing::none, 10000);
        // This covers the whole account, so it holds only if no other connection is expired.
        QVERIFY(!currentUser().value()->hasExpiredProviders());
    }

    // The devserver's side of the contract: fresh sign-in data per marketplace, and only its demo
    // accounts signed in, with the marketplace's own refusal otherwise.
    void devserverSignsInOnlyItsDemoAccounts_data()
    {
        // Column names and types must match the QFETCH calls. The two bodies are posted as they
        // stand, and the refusal is compared as a whole text, so new server wording must be copied
        // here.
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("iFood") << "ifood" << QByteArray(R"({"code":"XXXX-0000"})") << QByteArray(R"({"code":"AUT-2468-IF"})")
                               << "Código de autorização inválido ou expirado.";
        QTest::newRow("AiPede") << "aipede" << QByteArray(R"({"token":"qualquer-chave-1"})")
                                << QByteArray(R"({"token":"aipede-demo-7788"})") << "Chave de Impressão não encontrada no AiPede.";
        // Both bodies share the username, so the refusal depends on the password alone.
        QTest::newRow("Delivery Much") << "deliverymuch" << QByteArray(R"({"username":"cantina.marta","password":"errada1"})")
                                       << QByteArray(R"({"username":"cantina.marta","password":"dm-senha-123"})")
                                       << "Usuário ou senha do Delivery Much incorretos.";
        QTest::newRow("Anota AI") << "anotaai" << QByteArray(R"({"merchant_id":"64f1c9a2","merchant_token":"outra-chave"})")
                                  << QByteArray(R"({"merchant_id":"64f1c9a2","merchant_token":"anota-demo-key"})")
                                  << "ID da Loja ou Chave de Integração não conferem com o Anota AI.";
        QTest::newRow("UaiRango") << "uairango" << QByteArray(R"({"token_estabelecimento":"uai-00000"})")
                                  << QByteArray(R"({"token_estabelecimento":"uai-demo-5150"})")
                                  << "Token do Estabelecimento não encontrado no UaiRango.";
        QTest::newRow("Mais Delivery") << "maisdelivery" << QByteArray(R"({"id_restaurante":"1"})")
                                       << QByteArray(R"({"id_restaurante":"4821"})")
                                       << "Restaurante não vinculado à Ridodor no Mais Delivery.";
    }
    void devserverSignsInOnlyItsDemoAccounts()
    {
        QFETCH(QString, marketplace);
        QFETCH(QByteArray, wrong);
        QFETCH(QByteArray, right);
        QFETCH(QString, refusal);
        const auto created = m_server.json("POST", QStringLiteral("/api/providers"),
                                           Json{{"provider", marketplace.toStdString()}, {"add_to_teams", false}}, m_token);
        QCOMPARE(created.status, 201);
        QCOMPARE(created.json["status"].get<std::string>(), std::string("pending"));
        const int id = created.json["id"].get<int>();
        const QString base = QStringLiteral("/api/providers/%1/").arg(id);

        // Two calls in a row show whether sign-in data is renewed: for the marketplace that uses a
        // code, the second must differ from the first.
        const auto first = m_server.json("POST", base + QStringLiteral("reauthenticate"), Json{{"id", id}}, m_token);
        const auto second = m_server.json("POST", base + QStringLiteral("reauthenticate"), Json{{"id", id}}, m_token);
        QCOMPARE(second.status, 200);
        if (marketplace == QStringLiteral("ifood"))
            QVERIFY(first.json["auth_data"]["code"] != second.json["auth_data"]["code"]);

        // The wrong data goes first, which also proves that a refusal leaves the connection open
        // to a later correct sign-in.
        const auto refused = m_server.json("POST", base + QStringLiteral("authenticate"), Json::parse(wrong.toStdString()), m_token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(QString::fromStdString(refused.json["message"].get<std::string>()), refusal);
        const auto accepted = m_server.json("POST", base + QStringLiteral("authenticate"), Json::parse(right.toStdString()), m_token);
        QCOMPARE(accepted.status, 200);
        QCOMPARE(accepted.json["status"].get<std::string>(), std::string("active"));
        QVERIFY(!accepted.json["auth_data"].contains("password"));

        // Signing in anew shows the account again, never its password.
        const auto again = m_server.json("POST", base + QStringLiteral("reauthenticate"), Json{{"id", id}}, m_token);
        if (marketplace == QStringLiteral("deliverymuch")) {
            QCOMPARE(again.json["auth_data"]["username"].get<std::string>(), std::string("cantina.marta"));
            QVERIFY(!again.json["auth_data"].contains("password"));
        }
        // Dropping the trailing slash turns "/api/providers/12/" into "/api/providers/12", the
        // address of the connection itself.
        QCOMPARE(m_server.json("DELETE", base.chopped(1), Json::object(), m_token).status, 200);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included below.
RIDODOR_TEST_MAIN(TestConnectionsDevserver)
#include "test_connections_devserver.moc"
