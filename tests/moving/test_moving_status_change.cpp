/*
 * Checks which requests a status change sends and what it leaves on the board and on screen, with
 * a fake HTTP server standing in for the backend, iFood and Delivery Much. The init slot rebuilds
 * the signed-in user, the global queue, the prompt and the server's answers, so data rows do not
 * depend on each other. A test registers an answer, runs the coroutine to its end with
 * TestTasks::run, then compares the recorded requests and text renderings of queue and toasts.
 * Relay tests call OrderWorkflow::moveOnMarketplace directly; tests of the success notices and the
 * overlay text go through Order::changeStatus. The last two tests cover OrderService's order list
 * and counter link.
 */
#include "test_registry.h"
#include "controllers/order_workflow.h"
#include "app_window.h"
#include "core/errors.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/order_service.h"
#include "controllers/cancellation_prompt.h"
#include "services/providers/provider_relay_service.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// Connection ids of the signed-in store, one per marketplace.
qint64 statusChangeConnectionId(const QString &marketplace)
{
    // Must agree with the providers listed for the user in init. A name not in the table, the
    // storefront included, gives 0.
    static const QHash<QString, qint64> ids{{"ifood", 11},   {"deliverymuch", 12}, {"anotaai", 13},
                                            {"uairango", 14}, {"maisdelivery", 15}, {"aipede", 16}};
    return ids.value(marketplace, 0);
}

// An order as the backend sends it; no connection for the storefront.
Json statusChangeOrderJson(qint64 id, const QString &marketplace, const QString &status, const Json &extra = Json::object())
{
    // A complete record to start from; id and status are overwritten below, so the values written
    // here for them do not matter.
    Json json = Json::parse(R"({"display_id":"41","status":"created","provider_created_at":"2026-03-14T18:42:07Z",
        "order_type":"delivery","is_scheduled":false,"total":"52.5",
        "customer":{"id":8,"name":"Ana Souza"},
        "products":[{"id":900,"product":{"id":77,"name":"Pizza Calabresa","price":"49.90"},"quantity":1,"unit_price":"49.90"}]})");
    json["id"] = id;
    json["status"] = status.toStdString();
    // Order 11 becomes "mkt-11", the form in which the id appears in the expected iFood and
    // Delivery Much paths.
    json["provider_order_id"] = ("mkt-" + QString::number(id)).toStdString();
    // The storefront is marked by the missing "provider" key, not by a value in it.
    if (marketplace != QLatin1String("storefront")) {
        json["provider"] = Json{{"id", statusChangeConnectionId(marketplace)},
                                {"provider", marketplace.toStdString()},
                                {"status", "active"}};
    }
    // Applied last, so an extra field wins over the defaults. It replaces a top-level key whole;
    // nested objects are not merged.
    for (const auto &[key, value] : extra.items())
        json[key] = value;
    return json;
}

// Goes through Order::fromJson, so a test's starting order is parsed from the same JSON that the
// fake backend answers with.
Order statusChangeOrder(qint64 id, const QString &marketplace, const QString &status, const Json &extra = Json::object())
{
    return Order::fromJson(statusChangeOrderJson(id, marketplace, status, extra));
}

// By enumeration name ("readyPickup").
OrderStatusEnum statusChangeTarget(const QString &name)
{
    // Matches name(), not apiValue(): "readyPickup" is found, "ready_pickup" is not. Test rows
    // must use the first form.
    for (const auto &s : OrderStatusEnum::values())
        if (s.name() == name)
            return s;
    // qFatal ends the program, so a misspelt row cannot go on with a default status.
    qFatal("unknown status %s", qPrintable(name));
    return {};
}

// What the operator answers in the cancellation dialogs.
class StatusChangePrompt : public CancellationPrompt
{
public:
    // Without a value the reason dialog counts as closed, and the cancellation is dropped.
    std::optional<QString> typed;
    // Kept apart from the note because a blank note still cancels; only false here means that the
    // operator backed out.
    bool storefrontConfirms = false;
    std::optional<QString> storefrontNote;
    // Counts all three dialogs together, so 0 proves that none came up and 1 that there was a
    // single question.
    int asked = 0;
    // Sampled at the moment of asking, as the overlay may be shown again by the time the move has
    // ended. ifoodReason leaves it as it was.
    bool overlayWhileAsking = false;

    QCoro::Task<std::optional<IfoodCancelReason>> ifoodReason(Order) override
    {
        // Answers like a closed dialog; no row in this file cancels an iFood order.
        ++asked;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> reasonText() override
    {
        ++asked;
        overlayWhileAsking = LoadingOverlay::isVisible();
        co_return typed;
    }
    QCoro::Task<std::optional<Order>> storefrontCancellation(Order order) override
    {
        ++asked;
        overlayWhileAsking = LoadingOverlay::isVisible();
        if (!storefrontConfirms)
            co_return std::nullopt;
        // Changes the by-value copy, so the caller sees the note only in the order returned.
        order.cancellationReason = storefrontNote;
        co_return order;
    }
};

// One line per toast as kind|title|description, e.g. "ok|O status do pedido foi atualizado.|" when
// there is no description. No toast gives an empty string, and a second, unexpected toast adds a
// line, so one comparison checks content and number.
QString statusChangeToasts(const QWidget *root)
{
    QStringList out;
    for (const auto *toast : root->findChildren<ToastCard *>())
        out << QStringLiteral("%1|%2|%3")
                   .arg(toast->kind() == ToastCard::Kind::success ? "ok" : "erro", toast->title(), toast->description());
    return out.join(QLatin1Char('\n'));
}

// id:status:reason of every queued order, in queue order.
QString statusChangeQueue()
{
    QStringList out;
    // Order 5 cancelled for "Sem massa" reads "5:cancelled:Sem massa"; without a reason it ends in
    // "-". The two texts go into one arg() call, which fills both places in a single pass, so a
    // "%1" inside a reason is left alone.
    for (const auto &o : ordersQueue().value())
        out << QStringLiteral("%1:%2:%3").arg(o.id.value_or(0)).arg(o.status.name(), o.cancellationReason.value_or("-"));
    return out.join(QLatin1Char(' '));
}
} // namespace

// The relayed marketplaces, the storefront and the operator's move, against the fake server.
class TestMovingStatusChange : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared before the window, so it is destroyed after it.
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    StatusChangePrompt m_prompt;

    // The store's live orders: 1 Anota AI, 2 UaiRango, 3 Mais Delivery, 4 AiPede, 5 storefront.
    void seedQueue()
    {
        // The sequence and the statuses are the baseline for the queueAfter strings in the data
        // tables: "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:created:-". Changing an
        // entry here means changing those rows too.
        ordersQueue().setValue({statusChangeOrder(1, "anotaai", "created"), statusChangeOrder(2, "uairango", "confirmed"),
                                statusChangeOrder(3, "maisdelivery", "created"), statusChangeOrder(4, "aipede", "created"),
                                statusChangeOrder(5, "storefront", "created")});
    }

    // Leaves out requests under the /ifood/ and /dm/ prefixes, which stand for the marketplaces'
    // own servers.
    QList<FakeHttpServer::Request> backendCalls() const
    {
        QList<FakeHttpServer::Request> out;
        for (const auto &r : m_server.requests())
            if (r.path.startsWith(QLatin1String("/api/")))
                out << r;
        return out;
    }

    // The overlay may still be visible when the coroutine has returned, so this polls for up to 2
    // s of real time. On failure the macro returns from this helper only; the calling test carries
    // on but is still recorded as failed.
    void waitOverlayGone() { QTRY_VERIFY_WITH_TIMEOUT(!LoadingOverlay::isVisible(), 2000); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        // One server plays three services, told apart by path prefix. The variables are set once
        // it is running, since they carry its URL, and before the window is built.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_server.url(QStringLiteral("/ifood/")).toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_server.url(QStringLiteral("/dm/")).toUtf8());
        m_window = std::make_unique<AppWindow>();
        CancellationPrompt::install(&m_prompt);
    }
    void cleanupTestCase() { CancellationPrompt::install(nullptr); }

    // Qt runs this before every data row as well as every test, which is why a row may assume the
    // seeded queue, an empty request log and a fresh prompt.
    void init()
    {
        Timing::setScale(0.01);
        // The four relayed marketplaces carry no token of their own; their moves go out with the
        // user's api_token. The iFood token expires in 2099, so it stays current while the tests
        // run.
        auto user = std::make_shared<User>(User::fromJson(Json::parse(R"({"id":1,"name":"Marta","email":"m@x",
            "role":"user","api_token":"tok-backend","providers":[
              {"id":11,"provider":"ifood","status":"active","token":"tok-ifood","token_expires_at":"2099-01-01T00:00:00Z"},
              {"id":12,"provider":"deliverymuch","status":"active","token":"tok-dm","should_poll":false},
              {"id":13,"provider":"anotaai","status":"active"},{"id":14,"provider":"uairango","status":"active"},
              {"id":15,"provider":"maisdelivery","status":"active"},{"id":16,"provider":"aipede","status":"active"}]})")));
        user->authenticated = true;
        currentUser().setValue(user);
        eventsQueue().setValue({});
        seedQueue();
        m_server.reset();
        // Drops the previous row's handler, which captured that row's local variables by reference
        // and must not run once they are gone.
        m_server.setFallback(nullptr);
        // Assigns into the same object, so the pointer installed in initTestCase stays valid while
        // all answers and counters go back to their defaults.
        m_prompt = StatusChangePrompt();
        // Toasts outlive the row that raised them; left in place, they would turn up in the next
        // row's comparison.
        for (auto *toast : m_window->root->findChildren<ToastCard *>())
            delete toast;
        // Hiding is followed by a wait so that a row which samples the overlay does not see the
        // one before it.
        LoadingOverlay::hide();
        waitOverlayGone();
    }

    // One relay attempt whose map carries the enumeration name; the order moves to the end with
    // the new status.
    void relayMove_data()
    {
        QTest::addColumn<qint64>("orderId");
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("queueAfter");

        QTest::newRow("Anota AI confirmed") << qint64(1) << "anotaai" << "confirmed"
                                            << "2:confirmed:- 3:created:- 4:created:- 5:created:- 1:confirmed:-";
        // The relay takes the enumeration name, "readyPickup", where the storefront endpoint gets
        // "ready_pickup".
        QTest::newRow("UaiRango ready for pickup goes by name") << qint64(2) << "uairango" << "readyPickup"
                                                                << "1:created:- 3:created:- 4:created:- 5:created:- 2:readyPickup:-";
        QTest::newRow("Mais Delivery dispatched") << qint64(3) << "maisdelivery" << "dispatched"
                                                  << "1:created:- 2:confirmed:- 4:created:- 5:created:- 3:dispatched:-";
        QTest::newRow("AiPede finding a courier") << qint64(4) << "aipede" << "findingDeliveryman"
                                                  << "1:created:- 2:confirmed:- 3:created:- 5:created:- 4:findingDeliveryman:-";
        // Id 9 is not among the seeded orders, so the expected queue has six entries, with the new
        // one at the end.
        QTest::newRow("an order not on the board joins it") << qint64(9) << "anotaai" << "concluded"
                                                            << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:created:- 9:concluded:-";
    }
    void relayMove()
    {
        QFETCH(qint64, orderId);
        QFETCH(QString, marketplace);
        QFETCH(QString, target);
        QFETCH(QString, queueAfter);

        // The fallback comes into play only for the order that is not on the board. The others use
        // the queued copy, so order 2 starts as confirmed, not created.
        const Order order = ordersQueue().getOrderById(orderId).value_or(statusChangeOrder(orderId, marketplace, "created"));
        m_server.onJson("POST", "/api/orders", 200, QByteArray::fromStdString(statusChangeOrderJson(orderId, marketplace, target).dump()));
        const OrderStatusEnum targetStatus = statusChangeTarget(target);

        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(order, targetStatus)));

        const auto calls = backendCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QByteArray("POST"));
        QCOMPARE(calls[0].target, QByteArray("/api/orders"));
        QCOMPARE(calls[0].header("authorization"), QByteArray("Bearer tok-backend"));
        QCOMPARE(calls[0].header("content-type"), QByteArray("application/json"));
        // "data" is the order as it was before the move, and the new status stands beside it. For
        // order 1 the body says "confirmed" with provider_id 13 while the order inside still says
        // "created".
        Json expected = Json::object();
        expected["data"] = order.toJson();
        expected["status"] = target.toStdString();
        expected["provider_id"] = statusChangeConnectionId(marketplace);
        // Parsing and dumping both sides again takes differences in white space out of the
        // comparison.
        QCOMPARE(QString::fromStdString(Json::parse(calls[0].body.toStdString()).dump()), QString::fromStdString(expected.dump()));
        QCOMPARE(statusChangeQueue(), queueAfter);
        // Only a cancellation opens a dialog.
        QCOMPARE(m_prompt.asked, 0);
        waitOverlayGone();
        // Nothing is shown on success at this level; the success notice appears only when the move
        // goes through changeStatus.
        QCOMPARE(statusChangeToasts(m_window->root.get()), QString());
    }

    // The reason dialog; what the map carries differs only for AiPede. The queued copy is the one
    // cancelled, not the (older) record the button held.
    void relayCancellation_data()
    {
        QTest::addColumn<qint64>("orderId");
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<QString>("earlierReason"); // on the queued order; "-" none
        QTest::addColumn<QString>("typed");         // "-" closes the dialog
        QTest::addColumn<QString>("sentReason");    // cancellation_reason in data; "-" absent
        QTest::addColumn<QString>("queueAfter");

        QTest::newRow("Mais Delivery sends the typed reason")
            << qint64(3) << "maisdelivery" << "-" << "Cliente desistiu" << "Cliente desistiu"
            << "1:created:- 2:confirmed:- 4:created:- 5:created:- 3:cancelled:Cliente desistiu";
        QTest::newRow("Anota AI replaces an earlier reason")
            << qint64(1) << "anotaai" << "Antigo" << "Sem entregador" << "Sem entregador"
            << "2:confirmed:- 3:created:- 4:created:- 5:created:- 1:cancelled:Sem entregador";
        QTest::newRow("UaiRango sends the typed reason")
            << qint64(2) << "uairango" << "-" << "Loja fechando" << "Loja fechando"
            << "1:created:- 3:created:- 4:created:- 5:created:- 2:cancelled:Loja fechando";
        // The dialog still comes up and has to be answered, but the typed text goes neither into
        // the request nor onto the board.
        QTest::newRow("AiPede asks but sends no new reason")
            << qint64(4) << "aipede" << "-" << "Cliente desistiu" << "-"
            << "1:created:- 2:confirmed:- 3:created:- 5:created:- 4:cancelled:-";
        // With the row above, this shows that the typed text is ignored for AiPede and not that
        // the reason is cleared: "Antigo" is sent and stays on the board.
        QTest::newRow("AiPede keeps a reason the order had")
            << qint64(4) << "aipede" << "Antigo" << "Cliente desistiu" << "Antigo"
            << "1:created:- 2:confirmed:- 3:created:- 5:created:- 4:cancelled:Antigo";
        // An empty sentReason means that no request is expected at all, unlike "-", which means a
        // request without the field. The order also keeps its place, since nothing was moved.
        QTest::newRow("closing the dialog sends nothing")
            << qint64(1) << "anotaai" << "-" << "-" << "" << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:created:-";
    }
    void relayCancellation()
    {
        QFETCH(qint64, orderId);
        QFETCH(QString, marketplace);
        QFETCH(QString, earlierReason);
        QFETCH(QString, typed);
        QFETCH(QString, sentReason);
        QFETCH(QString, queueAfter);

        // The button holds an older copy; the board's copy has moved on (a note from the backend).
        const Order pressed = *ordersQueue().getOrderById(orderId);
        Order queued = pressed;
        // Makes the queued copy differ from the pressed one even in rows without an earlier
        // reason.
        queued.observation = QStringLiteral("Atualizado");
        if (earlierReason != QLatin1String("-"))
            queued.cancellationReason = earlierReason;
        // Replaces the order where it stands, so the sequence of the seeded queue holds until the
        // move itself.
        ordersQueue().replaceOrAppend(queued);
        if (earlierReason != QLatin1String("-"))
            queueAfter.replace(QStringLiteral("%1:created:-").arg(orderId), QStringLiteral("%1:created:%2").arg(orderId).arg(earlierReason));

        m_prompt.typed = typed == QLatin1String("-") ? std::nullopt : std::optional(typed);
        // Registered for the closed dialog as well; there the request count of 0 is what proves
        // that nothing went out.
        m_server.onJson("POST", "/api/orders", 200, QByteArray::fromStdString(statusChangeOrderJson(orderId, marketplace, "cancelled").dump()));

        const bool moved = TestTasks::run(OrderWorkflow::moveOnMarketplace(pressed, OrderStatusEnum::cancelled));
        // Holds for AiPede too, although its answer is not used.
        QCOMPARE(m_prompt.asked, 1);
        QVERIFY2(!m_prompt.overlayWhileAsking, "the overlay must not cover the reason dialog");
        waitOverlayGone();
        // The answer registered above carries no cancellation_reason, so a reason expected here
        // can only come from the order the client held, not from the response.
        QCOMPARE(statusChangeQueue(), queueAfter);
        QCOMPARE(statusChangeToasts(m_window->root.get()), QString());

        const auto calls = backendCalls();
        if (sentReason.isEmpty()) {
            QVERIFY(!moved);
            QCOMPARE(calls.size(), 0);
            return;
        }
        QVERIFY(moved);
        QCOMPARE(calls.size(), 1);
        const Json body = Json::parse(calls[0].body.toStdString());
        // Built from the queued copy, so "data" keeps the status from before the cancellation,
        // with just the reason changed. For order 3 that is "created" inside and "cancelled"
        // beside it.
        Order sent = queued;
        sent.cancellationReason = sentReason == QLatin1String("-") ? std::nullopt : std::optional(sentReason);
        Json expected = Json::object();
        expected["data"] = sent.toJson();
        expected["status"] = "cancelled";
        expected["provider_id"] = statusChangeConnectionId(marketplace);
        QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(expected.dump()));
        // The queued copy went, not the pressed one.
        QCOMPARE(QString::fromStdString(body["data"]["id"].dump()), QString::number(orderId));
    }

    // One attempt only; the board keeps the order exactly as it was, the reason included.
    void relayFailure_data()
    {
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<qint64>("orderId");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("httpStatus"); // 0: the link drops
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");

        // Expected when the server fails without a readable message of its own.
        const QString fallback = kDefaultErrorMessage;
        QTest::newRow("refused with a message") << "anotaai" << qint64(1) << "confirmed" << 422
                                                << QByteArray(R"({"message":"Pedido já cancelado na Anota AI."})")
                                                << "erro|Ocorreu um erro ao processar sua solicitação|Pedido já cancelado na Anota AI.";
        QTest::newRow("server error without a message") << "uairango" << qint64(2) << "readyPickup" << 500 << QByteArray("")
                                                        << "erro|Ocorreu um erro ao processar sua solicitação|" + fallback;
        // A dropped link has its own title and a request to try again, while an HTTP refusal shows
        // the server's message as the description.
        QTest::newRow("link drops") << "maisdelivery" << qint64(3) << "confirmed" << 0 << QByteArray("{}")
                                    << "erro|Falha ao alterar o status do pedido|Tente novamente";
        // AiPede uses one title with no description, whatever went wrong: the server's "Recusado"
        // is not shown, and the dropped link in the last row gives the same text.
        QTest::newRow("AiPede shows its one notice") << "aipede" << qint64(4) << "confirmed" << 422
                                                     << QByteArray(R"({"message":"Recusado"})")
                                                     << "erro|Erro ao alterar o status do pedido, tente novamente|";
        // The typed reason must not stay on the queued order once the backend has refused the
        // cancellation.
        QTest::newRow("cancellation refused keeps the order as it was")
            << "maisdelivery" << qint64(3) << "cancelled" << 500 << QByteArray(R"({"message":"Falhou"})")
            << "erro|Ocorreu um erro ao processar sua solicitação|Falhou";
        QTest::newRow("AiPede cancellation refused") << "aipede" << qint64(4) << "cancelled" << 0 << QByteArray("{}")
                                                     << "erro|Erro ao alterar o status do pedido, tente novamente|";
    }
    void relayFailure()
    {
        QFETCH(QString, marketplace);
        QFETCH(qint64, orderId);
        QFETCH(QString, target);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);

        // The snapshot covers position, status and reason, so a change made ahead of the answer
        // and not taken back would show up.
        const QString before = statusChangeQueue();
        FakeHttpServer::Response answer;
        // A row with 0 gets an ordinary 200 here; what drops the link is cutAfter set to 0 below.
        answer.status = httpStatus ? httpStatus : 200;
        answer.body = body;
        if (!httpStatus)
            answer.cutAfter = 0;
        m_server.on("POST", "/api/orders", answer);
        // Needed by the two cancellation rows: with the dialog closed no request would be sent,
        // and the count of one below would fail. The other rows never ask.
        m_prompt.typed = QStringLiteral("Cliente desistiu");

        const OrderStatusEnum targetStatus = statusChangeTarget(target);
        QVERIFY(!TestTasks::run(OrderWorkflow::moveOnMarketplace(*ordersQueue().getOrderById(orderId), targetStatus)));

        // Not even a 500 or a dropped link leads to a second try.
        QCOMPARE(backendCalls().size(), 1);
        QCOMPARE(statusChangeQueue(), before);
        QCOMPARE(statusChangeToasts(m_window->root.get()), notice);
        waitOverlayGone();
    }

    void storefrontStatus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("confirms");     // the storefront dialog, for a cancellation
        QTest::addColumn<QString>("note");      // "-" blank
        QTest::addColumn<QByteArray>("sent");   // "" nothing sent
        QTest::addColumn<QString>("queueAfter");

        // The confirms column has no effect in rows that do not cancel, as no dialog opens for
        // them.
        QTest::newRow("confirm") << "confirmed" << false << "-" << QByteArray(R"({"status":"confirmed"})")
                                 << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:confirmed:-";
        QTest::newRow("ready goes by its API name") << "readyPickup" << false << "-" << QByteArray(R"({"status":"ready_pickup"})")
                                                    << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:readyPickup:-";
        QTest::newRow("cancel with a reason")
            << "cancelled" << true << "Sem massa" << QByteArray(R"({"status":"cancelled","cancellation_reason":"Sem massa"})")
            << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:cancelled:Sem massa";
        // A blank note leaves the key out of the body; it is sent neither as null nor as an empty
        // text.
        QTest::newRow("cancel with the note left blank") << "cancelled" << true << "-" << QByteArray(R"({"status":"cancelled"})")
                                                         << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:cancelled:-";
        // Differs from the row above only in confirms, so it is the refusal and not the missing
        // note that stops the move.
        QTest::newRow("backing out sends nothing") << "cancelled" << false << "-" << QByteArray()
                                                   << "1:created:- 2:confirmed:- 3:created:- 4:created:- 5:created:-";
    }
    void storefrontStatus()
    {
        QFETCH(QString, target);
        QFETCH(bool, confirms);
        QFETCH(QString, note);
        QFETCH(QByteArray, sent);
        QFETCH(QString, queueAfter);

        const OrderStatusEnum targetStatus = statusChangeTarget(target);
        m_prompt.storefrontConfirms = confirms;
        m_prompt.storefrontNote = note == QLatin1String("-") ? std::nullopt : std::optional(note);
        // The backend answers with the stored order; the overlay reads "Cancelando o pedido..." meanwhile.
        QString overlayDuringCall;
        // A handler is used instead of a fixed answer because the overlay has to be read while the
        // request is under way. It captures locals by reference, which is fine as long as it runs
        // within TestTasks::run below.
        m_server.setFallback([&](const FakeHttpServer::Request &) {
            overlayDuringCall = LoadingOverlay::isVisible() ? LoadingOverlay::message() : QString();
            // Echoes the note as stored, so the order in the answer agrees with what was sent.
            Json extra = Json::object();
            if (m_prompt.storefrontNote)
                extra["cancellation_reason"] = m_prompt.storefrontNote->toStdString();
            FakeHttpServer::Response r;
            // Uses apiValue(), the backend's spelling: for readyPickup the answer says
            // "ready_pickup", and the queue is then expected to show "readyPickup" again.
            r.body = QByteArray::fromStdString(statusChangeOrderJson(5, "storefront", targetStatus.apiValue(), extra).dump());
            return r;
        });

        const bool moved = TestTasks::run(statusChangeOrder(5, "storefront", "created").changeStatus(targetStatus));
        // The result is true exactly when a request was expected; backing out counts as not moved
        // but raises no error notice.
        QCOMPARE(moved, !sent.isEmpty());
        const auto calls = backendCalls();
        if (sent.isEmpty()) {
            QCOMPARE(calls.size(), 0);
            QCOMPARE(statusChangeToasts(m_window->root.get()), QString());
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].method, QByteArray("PUT"));
            QCOMPARE(calls[0].target, QByteArray("/api/orders/5/status"));
            QCOMPARE(calls[0].header("authorization"), QByteArray("Bearer tok-backend"));
            // Compared byte for byte, so key order and left-out keys matter.
            QCOMPARE(calls[0].body, sent);
            QCOMPARE(overlayDuringCall, targetStatus == OrderStatusEnum::cancelled ? QStringLiteral("Cancelando o pedido...")
                                                                                   : QStringLiteral("Alterando o status do pedido..."));
            QCOMPARE(statusChangeToasts(m_window->root.get()), QStringLiteral("ok|O status do pedido foi atualizado.|"));
        }
        if (targetStatus == OrderStatusEnum::cancelled)
            QVERIFY2(!m_prompt.overlayWhileAsking, "the overlay must not cover the cancellation dialog");
        // Replaced in place: the storefront order keeps its position.
        QCOMPARE(statusChangeQueue(), queueAfter);
        waitOverlayGone();
    }

    void storefrontOrderMissingFromTheBoardIsAppended()
    {
        // Leaves order 5 off the board, so there is no place to replace it in. The call goes
        // through moveOnMarketplace, which also handles the storefront, not just relayed orders.
        ordersQueue().setValue({statusChangeOrder(1, "anotaai", "created")});
        m_server.onJson("PUT", "/api/orders/5/status", 200,
                        QByteArray::fromStdString(statusChangeOrderJson(5, "storefront", "confirmed").dump()));
        QVERIFY(TestTasks::run(OrderWorkflow::moveOnMarketplace(statusChangeOrder(5, "storefront", "created"), OrderStatusEnum::confirmed)));
        QCOMPARE(statusChangeQueue(), QStringLiteral("1:created:- 5:confirmed:-"));
    }

    // The operator's move: the wait and poll after iFood, the notices of every outcome.
    void changeStatusNotices_data()
    {
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("answer"); // HTTP status of the marketplace or backend call; 0: the link drops
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("notice");
        // Every request in order, marketplace paths included, and not just those to the backend.
        QTest::addColumn<QStringList>("calls");

        // A 202 only says that iFood accepted the request, so the notice speaks of processing, and
        // the result is looked for by polling events after the wait.
        QTest::newRow("iFood waits, polls, and says it is being processed")
            << "ifood" << "confirmed" << 202 << true << "ok|Sua solicitação foi enviada e está sendo processada.|"
            << QStringList{"POST /ifood/order/v1.0/orders/mkt-11/confirm", "GET /ifood/events/v1.0/events:polling"};
        // Two calls: the marketplace first, then the backend, which is told of the new status.
        QTest::newRow("Delivery Much: updated at once, nothing polled")
            << "deliverymuch" << "dispatched" << 204 << true << "ok|O status do pedido foi atualizado.|"
            << QStringList{"PATCH /dm/orders/mkt-12/ready", "POST /api/orders"};
        QTest::newRow("Anota AI: updated, nothing polled")
            << "anotaai" << "confirmed" << 200 << true << "ok|O status do pedido foi atualizado.|"
            << QStringList{"POST /api/orders"};
        QTest::newRow("storefront refused: the standard notice")
            << "storefront" << "confirmed" << 422 << false << "erro|Ocorreu um erro ao processar sua solicitação|Não dá."
            << QStringList{"PUT /api/orders/5/status"};
        // The title differs from the relay's for a dropped link: "Falha na alteração do status do
        // pedido" here, "Falha ao alterar o status do pedido" there.
        QTest::newRow("storefront link drops: the generic notice")
            << "storefront" << "confirmed" << 0 << false << "erro|Falha na alteração do status do pedido|Tente novamente"
            << QStringList{"PUT /api/orders/5/status"};
        QTest::newRow("iFood refused: no poll")
            << "ifood" << "dispatched" << 400 << false << "erro|Ocorreu um erro ao processar sua solicitação|Não dá."
            << QStringList{"POST /ifood/order/v1.0/orders/mkt-11/dispatch"};
        // If changeStatus added a notice of its own, the toast text would have a second line and
        // the comparison would fail.
        QTest::newRow("relay refusal is reported once, by the relay")
            << "uairango" << "confirmed" << 422 << false << "erro|Ocorreu um erro ao processar sua solicitação|Não dá."
            << QStringList{"POST /api/orders"};
    }
    void changeStatusNotices()
    {
        QFETCH(QString, marketplace);
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, notice);
        QFETCH(QStringList, calls);

        // The storefront has no connection and would get 0 from the table, so it takes its seeded
        // id. The others use the connection id as order id: iFood's order is 11, hence "mkt-11" in
        // the expected path.
        const qint64 id = marketplace == QLatin1String("storefront") ? 5 : statusChangeConnectionId(marketplace);
        QElapsedTimer clock;
        // -1 stands for "did not happen". pollAt keeps it in rows without a poll, which skips the
        // timing check at the end.
        qint64 actionAt = -1, pollAt = -1;
        m_server.setFallback([&](const FakeHttpServer::Request &r) {
            FakeHttpServer::Response out;
            // The poll is answered separately with 204 and no events, so it neither counts as the
            // action nor changes the board.
            if (r.path.endsWith(QLatin1String("events:polling"))) {
                pollAt = clock.elapsed();
                out.status = 204;
                return out;
            }
            actionAt = clock.elapsed();
            if (!answer) {
                out.cutAfter = 0;
                out.body = "{}";
                return out;
            }
            out.status = answer;
            // From 400 on, any call gets the refusal with its message.
            if (answer >= 400) {
                out.body = R"({"message":"Não dá."})";
            } else if (r.path.startsWith(QLatin1String("/api/"))) {
                // The backend answers 200 with the order even where the row's status is meant for
                // the marketplace. For Delivery Much the PATCH gets 204 without a body and the
                // POST that follows gets 200 with one.
                out.status = 200;
                out.body = QByteArray::fromStdString(statusChangeOrderJson(id, marketplace, target).dump());
            }
            return out;
        });
        const OrderStatusEnum targetStatus = statusChangeTarget(target);
        // Every row starts as confirmed, even those that move to confirmed, so a request is
        // expected although the status would not change.
        const Order order = statusChangeOrder(id, marketplace, "confirmed");
        // Only the storefront's id 5 is already seeded; the other orders are appended to the board
        // here.
        ordersQueue().replaceOrAppend(order);

        // Only iFood waits before its poll; the others finish well inside those 2 s (1 s here).
        const bool ifood = marketplace == QLatin1String("ifood");
        // At 0.01 the iFood wait shrinks to 20 ms. The same scale would leave the other rows just
        // 20 ms for their round trips, so they run at 0.5, where the limit is 1 s.
        Timing::setScale(ifood ? 0.01 : 0.5);
        clock.start();
        QCOMPARE(TestTasks::run(order.changeStatus(targetStatus)), result);
        const qint64 took = clock.elapsed();
        if (!ifood)
            QVERIFY2(took < Timing::scaled(std::chrono::seconds(2)).count(), qPrintable(QString::number(took)));
        QStringList seen;
        for (const auto &r : m_server.requests())
            seen << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        QCOMPARE(seen, calls);
        QCOMPARE(statusChangeToasts(m_window->root.get()), notice);
        // For iFood the lower limit works out at 20 - 1 = 19 ms.
        if (pollAt >= 0) {
            // 2 s on the scaled clock (20 ms here) between the action and the poll.
            QVERIFY2(pollAt - actionAt >= Timing::scaled(std::chrono::seconds(2)).count() - 1,
                     qPrintable(QStringLiteral("poll %1 ms after the action").arg(pollAt - actionAt)));
        }
        waitOverlayGone();
    }

    // The overlay comes up with the move's text and is always gone at the end.
    void overlayDuringTheMove()
    {
        // Stays empty if no request arrives or the overlay is hidden when one does, so either case
        // fails the comparison below.
        QString overlayDuringCall;
        m_server.setFallback([&](const FakeHttpServer::Request &) {
            overlayDuringCall = LoadingOverlay::isVisible() ? LoadingOverlay::message() : QString();
            FakeHttpServer::Response r;
            r.body = QByteArray::fromStdString(statusChangeOrderJson(1, "anotaai", "confirmed").dump());
            return r;
        });
        QVERIFY(TestTasks::run(statusChangeOrder(1, "anotaai", "created").changeStatus(OrderStatusEnum::confirmed)));
        QCOMPARE(overlayDuringCall, QStringLiteral("Alterando o status do pedido..."));
        waitOverlayGone();
    }

    void liveOrders_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        const QByteArray one = QByteArray::fromStdString(statusChangeOrderJson(7, "anotaai", "created").dump());
        QTest::newRow("a list") << 200 << "[" + one + "]" << "7";
        QTest::newRow("an empty list") << 200 << QByteArray("[]") << "";
        // Both shapes of the list are accepted, bare and under "data", with the same result.
        QTest::newRow("wrapped in data") << 200 << R"({"data":[)" + one + "]}" << "7";
        QTest::newRow("refused") << 401 << QByteArray(R"({"message":"Sessão expirada"})") << "error:Sessão expirada";
        // One incomplete order fails the whole list; it is not skipped or given a default status.
        QTest::newRow("an order without its status") << 200 << QByteArray(R"([{"id":1,"display_id":"1"}])") << "parse";
        QTest::newRow("not a list") << 200 << QByteArray(R"({"orders":1})") << "parse";
    }
    void liveOrders()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        m_server.onJson("GET", "/api/orders", status, body);
        OrderService service;
        // Folds every ending into one text: the ids joined by commas, "error:" with the server's
        // message, or "parse". An empty list gives an empty text, which sets it apart from both
        // failures.
        QString got;
        try {
            QStringList ids;
            for (const auto &o : TestTasks::run(service.getOrders()))
                ids << QString::number(o.id.value_or(0));
            got = ids.join(QLatin1Char(','));
        } catch (const CustomException &e) {
            got = QStringLiteral("error:") + e.message;
        } catch (const JsonParseError &) {
            got = QStringLiteral("parse");
        }
        QCOMPARE(got, outcome);
        // Holds for the refused row as well: a 401 is reported after a single request, without a
        // retry.
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/orders"));
        QCOMPARE(m_server.requests()[0].header("authorization"), QByteArray("Bearer tok-backend"));
    }

    void counterLink_data()
    {
        QTest::addColumn<QString>("tema"); // "-" none
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("outcome");

        const QByteArray link = R"({"url":"http://127.0.0.1/balcao?sessao=1"})";
        // Without a theme the body is an empty object; "tema" is not sent as null.
        QTest::newRow("following the system: empty body") << "-" << 201 << link << QByteArray("{}") << "http://127.0.0.1/balcao?sessao=1";
        QTest::newRow("light") << "claro" << 201 << link << QByteArray(R"({"tema":"claro"})") << "http://127.0.0.1/balcao?sessao=1";
        QTest::newRow("dark") << "escuro" << 201 << link << QByteArray(R"({"tema":"escuro"})") << "http://127.0.0.1/balcao?sessao=1";
        // The body is the same valid link as in the rows above, so only the status code makes this
        // an error: 201 is required.
        QTest::newRow("200 is not the success status") << "-" << 200 << link << QByteArray("{}") << "error";
        QTest::newRow("refused") << "-" << 403 << QByteArray(R"({"message":"Sem permissão"})") << QByteArray("{}") << "error";
        // The right status with no "url" in the body counts as a parse failure, not as an empty
        // link.
        QTest::newRow("no address in the answer") << "-" << 201 << QByteArray("{}") << QByteArray("{}") << "parse";
    }
    void counterLink()
    {
        QFETCH(QString, tema);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, sent);
        QFETCH(QString, outcome);
        m_server.onJson("POST", "/api/balcao/link", status, answer);
        OrderService service;
        QString got;
        try {
            got = TestTasks::run(service.criarLinkBalcao(tema == QLatin1String("-") ? std::nullopt : std::optional(tema)));
        } catch (const CustomException &) {
            // Only the kind of failure is kept, without the message, so a wrong success status and
            // a refusal give the same outcome.
            got = QStringLiteral("error");
        } catch (const JsonParseError &) {
            got = QStringLiteral("parse");
        }
        QCOMPARE(got, outcome);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests()[0].method, QByteArray("POST"));
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/balcao/link"));
        // The request body is checked in the failing rows too, since it is sent before the answer
        // is known.
        QCOMPARE(m_server.requests()[0].body, sent);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included at the
// end, after the class.
RIDODOR_TEST_MAIN(TestMovingStatusChange)
#include "test_moving_status_change.moc"
