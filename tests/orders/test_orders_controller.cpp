/*
 * Runs a real order controller against a local fake HTTP server and checks both sides: the
 * requests that reached the server and the shared state left behind. The load tests follow the
 * order queue through failed attempts and through changes made while an answer is still out. The
 * theme test follows one POST from the current theme to the address handed to the window opener.
 * Queue, theme, timing scale and opener are shared by the whole process, so they are put back
 * after each test.
 */
#include "test_registry.h"
#include "app_window.h"
#include "board_fixtures.h"
#include "controllers/order_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"

#include <QTest>

// Lets QTest's data table carry ThemeMode as a column type and QFETCH read it back.
Q_DECLARE_METATYPE(ThemeMode)

class TestOrdersController : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
        QVERIFY(m_server.start());
        // The address exists only once start() has succeeded; a failed QVERIFY returns before the
        // variable is set.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }
    // Runs before each data row too. themeWord expects exactly one request per row, so requests
    // recorded by an earlier row must not count.
    void init() { m_server.reset(); }
    void cleanup()
    {
        // A failed QCOMPARE returns from the test at once, so resetting here instead of at the end
        // of a test keeps one failure from spilling into the next.
        Timing::setScale(1);
        themeMode().setValue(ThemeMode::system);
        OrderController::setWindowOpener({});
        ordersQueue().setValue({});
    }

    // Failures are retried in silence every 5 s until one load goes through; the list then
    // replaces the queue.
    void loadRetriesUntilItGoesThrough()
    {
        // At this scale the 5 s pause between attempts lasts 50 ms.
        Timing::setScale(0.01);
        ordersQueue().setValue({BoardFixtures::small(1, "created")});
        int calls = 0;
        m_server.setFallback([&calls](const FakeHttpServer::Request &) {
            FakeHttpServer::Response response;
            // Calls 1 and 2 fail and call 3 delivers the list, hence three attempts and three
            // requests below. Order 1, queued beforehand, must be gone afterwards.
            if (++calls <= 2) {
                response.status = 500;
                response.body = R"({"message":"indisponível"})";
            } else {
                const Json list = Json::array({BoardFixtures::deliveryJson()});
                response.body = QByteArray::fromStdString(list.dump());
            }
            return response;
        });
        OrderController controller;
        TestTasks::run(controller.doGetOrders());
        QCOMPARE(controller.loadAttempts(), 3);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/orders")).size(), 3);
        QCOMPARE(ordersQueue().value().size(), 1);
        QCOMPARE(ordersQueue().value().first().id, std::optional<qint64>(501));
    }

    // What arrives while a load is out is newer than the load's answer: a new order and a move
    // made meanwhile stay, and so does a move the backend never got (its save failed); the rest
    // of the board is what the answer says.
    void loadKeepsWhatArrivedMeanwhile()
    {
        Order unsaved = BoardFixtures::small(3, "confirmed");
        unsaved.backendSaveFailed = true;
        ordersQueue().setValue({BoardFixtures::small(1, "created"), BoardFixtures::small(2, "created"), unsaved});
        const Json answer = Json::array({BoardFixtures::smallJson(1, "created"), BoardFixtures::deliveryJson(),
                                         BoardFixtures::smallJson(3, "created")});
        m_server.on("GET", QStringLiteral("/api/orders"), {200, QByteArray::fromStdString(answer.dump()), "application/json", false, -1, 400});
        OrderController controller;
        bool done = false;
        // The captures live in the lambda object, not in the coroutine's frame, so the lambda is
        // kept in a variable that outlasts the suspended load.
        auto load = [&]() -> QCoro::Task<> {
            co_await controller.doGetOrders();
            done = true;
        };
        auto task = load();
        // Once the request has arrived the load is under way, so the two changes below fall
        // between its start and its answer.
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/orders")).size(), 1);
        ordersQueue().replaceOrAppend(BoardFixtures::small(1, "confirmed"));
        ordersQueue().replaceOrAppend(BoardFixtures::small(777, "created"));
        QTRY_VERIFY(done);
        QStringList board;
        for (const Order &o : ordersQueue().value())
            board << QStringLiteral("%1 %2").arg(*o.id).arg(o.status.name());
        // Order 1 keeps the move made meanwhile, 2 goes because the answer lacks it, 501 comes
        // from the answer, 3 keeps its unsaved move, and 777 follows the answer's orders.
        QCOMPARE(board, (QStringList{"1 confirmed", "501 confirmed", "3 confirmed", "777 created"}));
    }

    void themeWord_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("system: empty body") << ThemeMode::system << QByteArray("{}");
        QTest::newRow("light") << ThemeMode::light << QByteArray(R"({"tema":"claro"})");
        QTest::newRow("dark") << ThemeMode::dark << QByteArray(R"({"tema":"escuro"})");
    }
    void themeWord()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QByteArray, body);
        themeMode().setValue(mode);
        m_server.onJson("POST", QStringLiteral("/api/balcao/link"), 201, "{\"url\":\"https:" "//balcao.example/abc\"}");
        QUrl opened;
        // The opener holds a reference to a local variable, so it must not outlive this test;
        // cleanup() replaces it.
        OrderController::setWindowOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        OrderController controller;
        TestTasks::run(controller.doAbrirBalcao());
        const auto requests = m_server.requestsTo(QStringLiteral("/api/balcao/link"));
        QCOMPARE(requests.size(), 1);
        // Comparing parsed JSON ignores spacing and key order; the raw body is printed on failure.
        QVERIFY2(Json::parse(requests.first().body.toStdString()) == Json::parse(body.toStdString()), requests.first().body.constData());
        QCOMPARE(opened, QUrl(QStringLiteral("https://balcao.example/abc")));
        QVERIFY(!LoadingOverlay::isVisible());
    }
};

RIDODOR_TEST_MAIN(TestOrdersController)
#include "test_orders_controller.moc"
