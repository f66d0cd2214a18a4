/*
 * Runs one dispute from start to finish against a local server that answers both the backend calls
 * and the iFood calls. Logging in supplies the iFood connection, control calls create an order and
 * an HSD event for it, and the client's own poll brings that event in. The dialog is answered with
 * a refund, and a second round of polling waits for the HSS event of the same dispute. The order
 * id and dispute id tie the steps together, so each step needs the one before it.
 */
#include "test_registry.h"
#include "controllers/order_intake.h"
#include "app_window.h"
#include "cancellation_test_kit.h"
#include "controllers/cancellation_controller.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "helpers/app_dialog.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/inputs/money_field.h"
#include "views/components/network_picture.h"

#include <QLineEdit>

// A customer's dispute comes in from the iFood simulator, the operator answers it with a refund in
// the dialog, and iFood settles it.
class TestCancellationDevserver : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // A member and not a local of initTestCase, so the server object is still there when the test
    // slot runs.
    DevServerProcess m_server;

    // The first polled event of this code whose `key` (top level, or in its metadata) has `value`.
    std::optional<Json> polledEvent(const Provider &ifood, const std::string &code, const std::string &key,
                                    const std::string &value)
    {
        // Up to 40 rounds with 50 ms after each miss: about 2 s of waiting, plus the time the
        // polls themselves take.
        for (int round = 0; round < 40; ++round) {
            // A poll that throws counts as an empty round. The queue is searched anyway, and the
            // next round polls again.
            try {
                TestTasks::run(OrderIntake::pollConnection(ifood));
            } catch (const std::exception &) {
            }
            // The whole queue is searched in each round, older events included, so the code and
            // the id together must single out the event.
            for (const Event &event : eventsQueue().value()) {
                const Json &payload = event.payload;
                if (payload.value("code", std::string()) != code)
                    continue;
                // value() gives an empty string when the key is absent but throws when called on
                // something that isn't an object, so metadata's type is checked before it is
                // searched.
                const bool matches = payload.value(key, std::string()) == value
                                     || (payload.contains("metadata") && payload["metadata"].is_object()
                                         && payload["metadata"].value(key, std::string()) == value);
                if (matches)
                    return payload;
            }
            // qWait keeps the event loop running, which a plain sleep would not.
            QTest::qWait(50);
        }
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
        // A failure here makes QtTest skip the test slots, so none runs without a server. The
        // addresses below can be asked for once it has started.
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_server.url(QStringLiteral("/ifood/")).toString().toUtf8());
    }

    void refundOfferIsSettled()
    {
        const auto login = m_server.json("POST", QStringLiteral("/api/login"),
                                         {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
        QCOMPARE(login.status, 200);
        std::optional<Provider> ifood;
        for (const Json &p : login.json["data"]["providers"]) {
            // The loop has no break: with several iFood connections the last one is kept, and with
            // none the check below ends the test.
            if (p.value("provider", std::string()) == "ifood")
                ifood = Provider::fromJson(p);
        }
        QVERIFY(ifood);

        const auto created = m_server.json("POST", QStringLiteral("/__control/orders"), {{"provider", "ifood"}});
        QCOMPARE(created.status, 201);
        const std::string orderId = created.json["order_id"].get<std::string>();
        // The deadline lies an hour ahead so that the dialog doesn't open expired. The maximum is
        // text in centavos: "2000" is read back below as 20.0.
        const Json overrides = {
            {"expiresAt", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs).toStdString()},
            {"alternatives", {{{"id", "alt-refund-e2e"}, {"type", "REFUND"}, {"maxAmount", {{"value", "2000"}, {"currency", "BRL"}}}}}}};
        const auto emitted = m_server.json("POST", QStringLiteral("/__control/ifood/events"),
                                           {{"order_id", orderId}, {"code", "HSD"}, {"metadata", overrides}});
        QCOMPARE(emitted.status, 201);

        // The dispute arrives through the client's own poll and is read by the real record.
        const std::optional<Json> hsd = polledEvent(*ifood, "HSD", "orderId", orderId);
        QVERIFY(hsd);
        const IfoodHandshakeDispute dispute = IfoodHandshakeDispute::fromJson(*hsd);
        QCOMPARE(dispute.alternatives.size(), 1);
        QCOMPARE(dispute.alternatives[0].maxAmount, std::optional<double>(20.0));

        // Built by hand, not taken from the poll. providerOrderId carries the simulator's order
        // id, the one the event was emitted for.
        Order order;
        order.id = 777;
        order.displayId = QStringLiteral("7777");
        order.providerOrderId = QString::fromStdString(orderId);
        order.provider = *ifood;
        ordersQueue().setValue({order});

        AppWindow window(QSize(1280, 760));
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        CancellationController controller;
        // open() gives no value, so the wrapper returns true once it ends and the test waits on
        // done. The lambda captures nothing: the closure dies with this statement while the
        // coroutine is still waiting, but parameters live in the coroutine's own frame.
        auto out = startDialog([](QWidget *r, IfoodHandshakeDispute d, Order o, Provider p, CancellationController *c) -> QCoro::Task<bool> {
            co_await DisputeDialog::open(r, d, o, p, c);
            co_return true;
        }(window.root.get(), dispute, order, *ifood, &controller));
        DisputeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.root->findChild<DisputeDialog *>()));
        QVERIFY(!dialog->isExpired());
        // iFood's photos only open with the store's token: loaded means the token went with them.
        const auto thumbs = dialog->findChildren<NetworkPicture *>();
        // An empty list would let the loop below pass without checking a single picture.
        QVERIFY(!thumbs.isEmpty());
        for (NetworkPicture *thumb : thumbs)
            QTRY_VERIFY(!thumb->image().isNull());
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAlternative0")));
        DisputeAlternativeDialog *offer = nullptr;
        QTRY_VERIFY((offer = window.root->findChild<DisputeAlternativeDialog *>()));
        // Over the ceiling first: refused in the dialog, nothing sent.
        QTest::keyClicks(offer->amountField()->lineEdit(), QStringLiteral("2001"));
        // The digits are centavos: 2001 is R$ 20,01, one centavo over the R$ 20,00 ceiling.
        pressButton(offer->continueButton());
        QCOMPARE(offer->amountField()->errorText(), QStringLiteral("Valor máximo excedido"));
        // The refused digits have to go first, or 1500 would be typed onto them.
        offer->amountField()->lineEdit()->clear();
        QTest::keyClicks(offer->amountField()->lineEdit(), QStringLiteral("1500"));
        pressButton(offer->continueButton());
        // Longer than the macro's usual 5 s, because the answer makes a round trip to another
        // process.
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 15000);

        // iFood settles it with the alternative the store offered.
        const std::optional<Json> hss = polledEvent(*ifood, "HSS", "disputeId", dispute.disputeId.toStdString());
        QVERIFY(hss);
        QCOMPARE((*hss)["metadata"]["action"].get<std::string>(), std::string("ALTERNATIVE"));
        QCOMPARE((*hss)["metadata"]["alternativeId"].get<std::string>(), std::string("alt-refund-e2e"));

        // A second answer to a settled dispute is refused by iFood: the dialog would stay open.
        CancellationController again;
        QVERIFY(!TestTasks::run(again.doAcceptDispute(dispute.disputeId, order, *ifood, std::nullopt)));
    }
};

RIDODOR_TEST_MAIN(TestCancellationDevserver)
#include "test_cancellation_devserver.moc"
