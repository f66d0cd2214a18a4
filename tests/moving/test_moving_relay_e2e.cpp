/*
 * Runs two orders end to end against a started dev server and a print queue of its own: an Anota
 * AI order is confirmed and a storefront order is cancelled. Each test joins the realtime channel,
 * creates its order through the server's control endpoints, loads the board with OrderService and
 * only then calls changeStatus. It then checks the same change in the toast, the request log, the
 * stored order, the broadcast and the global queue. The server, window, prompt and print queue
 * live for the whole run, so init clears the request log and toasts, and print jobs are counted
 * against a number taken before the move.
 */
#include "test_registry.h"
#include "app_window.h"
#include "devserver_process.h"
#include "helpers/toast_card.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/order_service.h"
#include "controllers/cancellation_prompt.h"
#include "test_env.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
// The storefront dialog, answered as an operator would.
class RelayE2ePrompt : public CancellationPrompt
{
public:
    // Set by the test before the move. The dialog below hands an order back whatever this holds,
    // so it can leave the reason out but cannot back out of the cancellation.
    std::optional<QString> note;
    // No test here cancels an iFood or a relayed order, so both of these dialogs simply answer
    // with nothing.
    QCoro::Task<std::optional<IfoodCancelReason>> ifoodReason(Order) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> reasonText() override { co_return std::nullopt; }
    QCoro::Task<std::optional<Order>> storefrontCancellation(Order order) override
    {
        // The order is taken by value, so the reason reaches the caller only through the returned
        // copy.
        order.cancellationReason = note;
        co_return order;
    }
};
} // namespace

// A relayed and a storefront order driven against ridodor-devserver, printing on the private cupsd.
class TestMovingRelayE2e : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Members are destroyed in reverse order, so the window goes before the job folder and the
    // server it was set up with.
    DevServerProcess m_server;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    QString m_token;
    std::unique_ptr<AppWindow> m_window;
    // Installed by address in initTestCase, so it has to exist for as long as it is installed.
    RelayE2ePrompt m_prompt;

    // Gives null when the socket does not open or the join is not answered with "ok". Tests call
    // it before changing the order, because a broadcast sent before the join would not be
    // received.
    std::unique_ptr<PhoenixTestClient> joinOrdersChannel()
    {
        QUrl url = m_server.url(QStringLiteral("/realtime/v1/websocket?apikey=demo&vsn=1.0.0"));
        url.setScheme(QStringLiteral("ws"));
        auto client = std::make_unique<PhoenixTestClient>();
        if (!client->open(url))
            return nullptr;
        client->send("realtime:orders-1", "phx_join",
                     {{"config", {{"broadcast", {{"ack", false}, {"self", false}}}, {"presence", {{"key", ""}}},
                                  {"postgres_changes", Json::array()}, {"private", false}}},
                      {"access_token", "demo"}});
        // Phoenix echoes a message's ref in its reply. It is read right after the send, while the
        // join is still the last message, so that replies to anything else are passed over.
        const std::string ref = std::to_string(client->lastRef());
        const auto reply = client->waitFor([&](const Json &f) { return f["event"] == "phx_reply" && f["ref"] == ref; });
        if (!reply || (*reply)["payload"]["status"] != "ok")
            return nullptr;
        return client;
    }

    // A new order of that marketplace, then the board loaded from the backend as the orders page does.
    Order newOrderOnTheBoard(const std::string &marketplace)
    {
        // Failures end in qFatal because QVERIFY expands to a bare return, which does not fit a
        // function that returns an Order.
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", marketplace}, {"delivery", false}});
        if (created.status != 200 && created.status != 201)
            qFatal("control order: %d %s", created.status, created.body.constData());
        const qint64 id = created.json["order"]["id"].get<qint64>();
        OrderService service;
        // The order under test is the one parsed from the backend's list, not the control
        // endpoint's answer; that answer supplies only the id.
        ordersQueue().setValue(TestTasks::run(service.getOrders()));
        const auto order = ordersQueue().getOrderById(id);
        if (!order)
            qFatal("order %lld not in the live list", id);
        return *order;
    }

    // Gives a null Json when the list has no order with that id.
    Json storedOrder(qint64 id)
    {
        const auto list = m_server.get(QStringLiteral("/__control/orders?user_id=1"));
        // Takes a bare array or an object with the list under "data"; an object without that key
        // counts as an empty list.
        for (const auto &o : list.json.is_array() ? list.json : list.json.value("data", Json::array()))
            if (o.value("id", Json()) == Json(id))
                return o;
        return Json();
    }

    // The path is compared again in full here, so that "/api/orders/5/status" is not counted as a
    // call to "/api/orders".
    QList<Json> requestsTo(const std::string &method, const QString &path)
    {
        QList<Json> out;
        const auto log = m_server.get(QStringLiteral("/__control/requests?path=") + path);
        for (const auto &r : log.json.is_array() ? log.json : log.json.value("requests", Json::array()))
            if (r.value("path", std::string()) == path.toStdString() && r.value("method", std::string()) == method)
                out << r;
        return out;
    }

    QStringList toasts() const
    {
        QStringList out;
        for (const auto *t : m_window->root->findChildren<ToastCard *>())
            out << t->title();
        return out;
    }

private slots:
    // The order matters: the server must be running before its URL can go into the environment,
    // and the variable is set before the window is built.
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        m_window = std::make_unique<AppWindow>();
        CancellationPrompt::install(&m_prompt);

        const auto login = m_server.json("POST", "/api/login", {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
        QCOMPARE(login.status, 200);
        auto user = std::make_shared<User>(User::fromJson(login.json["data"]));
        user->authenticated = true;
        currentUser().setValue(user);

        // Id128 is plain hex without braces or dashes, so ten characters of it give a name such as
        // "relay3f9c2a10be" that differs from run to run.
        m_queue = QStringLiteral("relay%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
    }
    // Takes the prompt out while m_prompt still exists, so no pointer to a destroyed member stays
    // installed.
    void cleanupTestCase()
    {
        CancellationPrompt::install(nullptr);
        PrivateCups::removeQueue(m_queue);
    }
    // Runs before each test. The emptied log is what lets a test expect exactly one request, and a
    // direct delete removes old toasts at once, where deleteLater would leave them for toasts() to
    // find.
    void init()
    {
        Timing::setScale(0.01);
        m_server.json("DELETE", QStringLiteral("/__control/requests"), Json::object());
        for (auto *t : m_window->root->findChildren<ToastCard *>())
            delete t;
    }

    void anotaAiOrderConfirmedAndPrintedOnce()
    {
        auto channel = joinOrdersChannel();
        QVERIFY(channel);
        const Order order = newOrderOnTheBoard("anotaai");
        QCOMPARE(order.status, OrderStatusEnum(OrderStatusEnum::created));
        QCOMPARE(order.statusesAvailable().first(), OrderStatusEnum(OrderStatusEnum::confirmed));
        // A baseline instead of zero, since both tests print to the same folder.
        const int jobsBefore = PrivateCups::jobsIn(m_folder).size();

        QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::confirmed)));
        QCOMPARE(toasts(), QStringList{QStringLiteral("O status do pedido foi atualizado.")});

        // One relay map reached the backend, which now has the order confirmed and said so on the channel.
        const auto posts = requestsTo("POST", QStringLiteral("/api/orders"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QString::fromStdString(posts[0]["json"]["status"].get<std::string>()), QStringLiteral("confirmed"));
        QCOMPARE(posts[0]["json"]["provider_id"].get<qint64>(), order.provider->id);
        QCOMPARE(QString::fromStdString(storedOrder(*order.id).value("status", std::string())), QStringLiteral("confirmed"));
        // The outer payload is the channel frame's, the inner one is the broadcast's own and holds
        // the order.
        QVERIFY(channel->waitFor([&](const Json &f) {
            return f["event"] == "broadcast" && f["payload"]["payload"]["id"] == Json(*order.id)
                   && f["payload"]["payload"]["status"] == "confirmed";
        }));
        // A relayed order moves to the end of the queue, hence last().
        QCOMPARE(ordersQueue().value().last().id, order.id);
        QCOMPARE(ordersQueue().value().last().status, OrderStatusEnum(OrderStatusEnum::confirmed));

        // Printed exactly once, and the receipt is this order's.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), jobsBefore + 1, 20000);
        // The check above passes as soon as the first job lands; this real-time wait gives a
        // second copy the chance to show up before the count is repeated.
        QTest::qWait(1500);
        const auto jobs = PrivateCups::jobsIn(m_folder);
        QCOMPARE(jobs.size(), jobsBefore + 1);
        QFile pdf(jobs.last().path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const ReceiptPdf receipt = ReceiptPdf::read(pdf.readAll());
        QVERIFY2(receipt.text.contains(order.displayId), qPrintable(receipt.text));
    }

    void storefrontOrderCancelledWithAReason()
    {
        auto channel = joinOrdersChannel();
        QVERIFY(channel);
        const Order order = newOrderOnTheBoard("storefront");
        // Without a provider the order is not relayed: the move goes out as a PUT to its own
        // status path.
        QVERIFY(!order.provider);
        QVERIFY(order.statusesAvailable().contains(OrderStatusEnum::cancelled));
        const int jobsBefore = PrivateCups::jobsIn(m_folder).size();
        m_prompt.note = QStringLiteral("Cliente pediu para cancelar");

        QVERIFY(TestTasks::run(order.changeStatus(OrderStatusEnum::cancelled)));
        QCOMPARE(toasts(), QStringList{QStringLiteral("O status do pedido foi atualizado.")});

        const QString path = QStringLiteral("/api/orders/%1/status").arg(*order.id);
        const auto puts = requestsTo("PUT", path);
        QCOMPARE(puts.size(), 1);
        // Compared as raw text, so the key order and the absence of further fields are checked
        // too.
        QCOMPARE(QString::fromStdString(puts[0]["body"].get<std::string>()),
                 QStringLiteral(R"({"status":"cancelled","cancellation_reason":"Cliente pediu para cancelar"})"));
        const Json stored = storedOrder(*order.id);
        QCOMPARE(QString::fromStdString(stored.value("status", std::string())), QStringLiteral("cancelled"));
        QCOMPARE(QString::fromStdString(stored.value("cancellation_reason", std::string())), QStringLiteral("Cliente pediu para cancelar"));
        QVERIFY(channel->waitFor([&](const Json &f) {
            return f["event"] == "broadcast" && f["payload"]["payload"]["id"] == Json(*order.id)
                   && f["payload"]["payload"]["status"] == "cancelled"
                   && f["payload"]["payload"]["cancellation_reason"] == "Cliente pediu para cancelar";
        }));
        // Looked up by id because a storefront order keeps its place in the queue and need not be
        // last.
        const auto queued = ordersQueue().getOrderById(*order.id);
        QVERIFY(queued);
        QCOMPARE(queued->status, OrderStatusEnum(OrderStatusEnum::cancelled));
        QCOMPARE(queued->cancellationReason, std::optional<QString>(QStringLiteral("Cliente pediu para cancelar")));
        // A cancellation prints nothing.
        QTest::qWait(500);
        QCOMPARE(PrivateCups::jobsIn(m_folder).size(), jobsBefore);
    }
};

RIDODOR_TEST_MAIN(TestMovingRelayE2e)
#include "test_moving_relay_e2e.moc"
