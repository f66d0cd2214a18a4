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
#include "views/components/balcao_window.h"
#include "views/components/orders/novo_pedido_button.h"
#include "views/screens/home/home_pages.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGuiApplication>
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

private slots:
    void initTestCase()
    {
        // Notices keep their real 6 s: the test clock would take them away before they are read.
        Timing::setScale(1.0);
        AppWindow::prepareOffline();
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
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
        delete BalcaoWindow::current();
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
        QTest::newRow("engine file that is not a program") << QStringLiteral(RIDODOR_ORDERS_FIXTURES "/not_a_plugin.txt")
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
        BalcaoWindow::setEnginePath(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/counter_program_stand_in.sh"));
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"file:" "///etc/passwd\"}");
        AppWindow window;
        pressNovoPedido(window);
        QVERIFY(!BalcaoWindow::current());
        QVERIFY(m_browser.opened().isEmpty());
        const auto toasts = window.root->findChildren<ToastCard *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->kind(), ToastCard::Kind::error);
    }

    // The counter window is a program of its own: started once, it is sent each address on its
    // input (never on its command line, where any user reads the session), and it ends when the
    // window is closed.
    void counterProgramGetsEachAddressOnItsInput()
    {
        const QString log = m_env.dataDir() + QStringLiteral("/counter.log");
        QFile::remove(log);
        qputenv("RIDODOR_TEST_COUNTER_LOG", QFile::encodeName(log));
        BalcaoWindow::setEnginePath(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/counter_program_stand_in.sh"));
        AppWindow window;
        const QByteArray first = "http:" "//127.0.0.1:9/balcao?sessao=abc";
        const QByteArray second = "https:" "//balcao.example/balcao?sessao=d%20e";
        for (const QByteArray &address : {first, second})
            m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"" + address + "\"}");
        pressNovoPedido(window);
        pressNovoPedido(window);
        BalcaoWindow *counter = BalcaoWindow::current();
        QVERIFY(counter);
        QCOMPARE(counter->address(), QUrl(QString::fromLatin1(second)));
        QPointer<BalcaoWindow> guard(counter);
        counter->close();
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!BalcaoWindow::current());
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "args:\nopen " + first + "\nopen " + second + "\nend\n");
        QVERIFY(m_browser.opened().isEmpty());
        QVERIFY(window.root->findChildren<ToastCard *>().isEmpty());
    }

    // The real counter program where it cannot draw (no display, as here): it says so and the
    // page opens in the system browser instead, once.
    void counterProgramWithoutDisplayHandsOverToTheBrowser()
    {
        const QString program = QStringLiteral(RIDODOR_BALCAO_PROGRAM);
        if (program.isEmpty())
            QSKIP("built without QtWebEngine: the system browser path above is the whole story");
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("with a display the program draws its window");
        BalcaoWindow::setEnginePath(program);
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"http:" "//127.0.0.1:9/balcao?sessao=abc\"}");
        AppWindow window;
        pressNovoPedido(window);
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened().size(), 1, 20000);
        QCOMPARE(m_browser.opened().first(), QUrl(QStringLiteral("http://127.0.0.1:9/balcao?sessao=abc")));
        QTRY_VERIFY(!BalcaoWindow::current());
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
