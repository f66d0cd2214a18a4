// "Novo pedido": who gets the button, the counter link it asks for, and where the page opens:
// the counter window when the build has a browser engine, the system browser otherwise.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/order_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "fake_browser.h"
#include "test_env.h"
#include "balcao_webview_config.h"
#include "views/components/balcao_title_bar.h"
#include "views/components/balcao_window.h"
#include "views/components/orders/novo_pedido_button.h"
#include "views/screens/home/home_pages.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Addresses in JSON are split before their "//": moc takes it for a comment inside a raw string.

class TestOrdersBalcao : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    FakeBrowser m_browser;

    void signIn(const char *permissions)
    {
        Json json{{"id", 2}, {"name", "Caio"}, {"email", "caio@cantina.com"}, {"role", "cashier"}, {"api_token", "t-8"}};
        json["permissions"] = Json::parse(permissions);
        auto user = std::make_shared<User>(User::fromJson(json));
        user->authenticated = true;
        currentUser().setValue(user);
    }

    // Presses "Novo pedido" on a window and waits until the overlay has come and gone.
    void pressNovoPedido(AppWindow &window)
    {
        auto *button = new NovoPedidoButton(window.root.get());
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(LoadingOverlay::isVisible());
        QCOMPARE(LoadingOverlay::message(), QStringLiteral("Abrindo o lançamento de pedido..."));
        QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlay::isVisible(), 5000);
    }

public:
    // As the program does before its application object: the engine draws through this context.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase()
    {
        // Notices keep their real 6 s: the test clock would take them away before they are read.
        Timing::setScale(1.0);
        AppWindow::prepareOffline();
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }
    void cleanupTestCase()
    {
    }
    void init()
    {
        m_server.reset();
        m_browser.clear();
        signIn(R"(["orders.view","orders.create"])");
    }
    void cleanup()
    {
        BalcaoWindow::setEnginePath({});
        if (BalcaoWindow *window = BalcaoWindow::current())
            delete window;
        themeMode().setValue(ThemeMode::system);
    }

    void buttonOnlyForWhoLaunchesOrders_data()
    {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shown");
        QTest::newRow("orders page, may launch") << QByteArray(R"(["orders.view","orders.create"])") << "orders" << true;
        QTest::newRow("orders page, may only see") << QByteArray(R"(["orders.view"])") << "orders" << false;
        QTest::newRow("another page") << QByteArray(R"(["orders.view","orders.create"])") << "printers" << false;
    }
    void buttonOnlyForWhoLaunchesOrders()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(QString, page);
        QFETCH(bool, shown);
        signIn(permissions.constData());
        std::unique_ptr<QWidget> button(HomePages::floatingButton(PagesEnum::fromName(page)));
        QCOMPARE(button != nullptr, shown);
        if (button) {
            QCOMPARE(button->accessibleName(), QStringLiteral("Novo pedido"));
            QCOMPARE(qobject_cast<NovoPedidoButton *>(button.get())->text(), QStringLiteral("Novo pedido"));
        }
    }

    // Without a browser engine (or with one that does not load) the page goes to the system
    // browser; the theme word still reaches the link request.
    void systemBrowserWithoutEngine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no engine, theme from the system") << "" << int(ThemeMode::system) << QByteArray("{}");
        QTest::newRow("no engine, dark theme") << "" << int(ThemeMode::dark) << QByteArray(R"({"tema":"escuro"})");
        QTest::newRow("engine file that is not a plugin") << QStringLiteral(RIDODOR_ORDERS_FIXTURES "/not_a_plugin.txt")
                                                          << int(ThemeMode::light) << QByteArray(R"({"tema":"claro"})");
    }
    void systemBrowserWithoutEngine()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        BalcaoWindow::setEnginePath(engine);
        themeMode().setValue(static_cast<ThemeMode>(mode));
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"http:" "//127.0.0.1:9/balcao?sessao=abc\"}");
        AppWindow window;
        pressNovoPedido(window);
        const auto requests = m_server.requestsTo(QStringLiteral("/api/balcao/link"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, body);
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer t-8"));
        QTRY_COMPARE(m_browser.opened().size(), 1);
        QCOMPARE(m_browser.opened().first(), QUrl(QStringLiteral("http://127.0.0.1:9/balcao?sessao=abc")));
        QVERIFY(!BalcaoWindow::current());
        QVERIFY(window.root->findChildren<ToastCard *>().isEmpty());
    }

    // An address that is not a web page opens nowhere: the operator gets the notice and the
    // address on the clipboard.
    void nonWebAddressOpensNowhere()
    {
        BalcaoWindow::setEnginePath(QStringLiteral(RIDODOR_BALCAO_WEBVIEW_PLUGIN));
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"file:" "///etc/passwd\"}");
        AppWindow window;
        pressNovoPedido(window);
        QVERIFY(!BalcaoWindow::current());
        QVERIFY(m_browser.opened().isEmpty());
        const auto toasts = window.root->findChildren<ToastCard *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->kind(), ToastCard::Kind::error);
    }

    // With the engine the build made, the page opens in the counter window: it is fetched over
    // a real socket, and the title bar reloads and closes it.
    void counterWindowWithEngine()
    {
        const QString plugin = QStringLiteral(RIDODOR_BALCAO_WEBVIEW_PLUGIN);
        if (plugin.isEmpty())
            QSKIP("built without QtWebEngine: the system browser path above is the whole story");
        // Offscreen has no graphics back end for the engine (and Chromium inside it trips the
        // sanitizers); this runs where the tests get a display.
        if (!QOpenGLContext::globalShareContext() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no display with GL here: the engine cannot draw, see systemBrowserWithoutEngine for the fallback");
        BalcaoWindow::setEnginePath(plugin);
        m_server.on("GET", QStringLiteral("/balcao"),
                    {200, QByteArray("<html><body><h1>Balcão</h1></body></html>"), QByteArray("text/html; charset=utf-8")});
        const QByteArray link = "{\"url\":\"" + m_server.url(QStringLiteral("/balcao?sessao=1")).toUtf8() + "\"}";
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, link);
        AppWindow window;
        pressNovoPedido(window);
        BalcaoWindow *counter = BalcaoWindow::current();
        QVERIFY(counter);
        QCOMPARE(counter->windowTitle(), QStringLiteral("Novo pedido"));
        QCOMPARE(counter->size(), QSize(1280, 800));
        QCOMPARE(counter->address(), m_server.url(QStringLiteral("/balcao?sessao=1")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(QStringLiteral("/balcao")).size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!counter->titleBar()->isLoading(), 30000);
        QVERIFY(m_browser.opened().isEmpty());

        counter->findChild<QAbstractButton *>(QStringLiteral("balcaoReload"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(QStringLiteral("/balcao")).size(), 2, 30000);
        QPointer<BalcaoWindow> guard(counter);
        counter->findChild<QAbstractButton *>(QStringLiteral("balcaoClose"))->click();
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!BalcaoWindow::current());
    }

    void linkFailureNotice_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("description");
        QTest::newRow("refused with a message") << 403 << QByteArray(R"({"message":"Sem permissão para lançar pedidos."})")
                                                << "Sem permissão para lançar pedidos.";
        QTest::newRow("created without an address") << 201 << QByteArray("{}") << "Tente de novo em instantes.";
    }
    void linkFailureNotice()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, description);
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), status, reply);
        AppWindow window;
        pressNovoPedido(window);
        const auto toasts = window.root->findChildren<ToastCard *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->title(), QStringLiteral("Não foi possível abrir o balcão"));
        QCOMPARE(toasts.first()->description(), description);
        QVERIFY(m_browser.opened().isEmpty());
        QVERIFY(!BalcaoWindow::current());
    }
};

RIDODOR_TEST_MAIN(TestOrdersBalcao)
#include "test_orders_balcao.moc"
