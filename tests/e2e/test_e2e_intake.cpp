/*
 * Follows new orders from their creation on a dev server to a printed receipt, through the real
 * window, realtime link and a private print queue. The test quiets the seeded marketplace work,
 * signs in, loads the board, selects the printer and waits for the link, and only then creates
 * three orders in one request. It confirms each pop-up by its button, keeping order ids and
 * display numbers as it goes. Those are then matched against the board and the text of the printed
 * PDFs. The steps before the batch must stay ahead of it, because pop-ups and printing depend on
 * them.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/controllers_manager.h"
#include "controllers/order_controller.h"
#include "controllers/order_intake.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "private_cups.h"
#include "realtime/realtime_client.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The whole road of new orders in the real window: signed in on the form, three marketplaces
// at once against ridodor-devserver, each popped up in turn, confirmed there, printed by the
// private cupsd.
class TestE2eIntake : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    std::unique_ptr<AppWindow> m_window;

    // Display number of every receipt printed so far, in print order.
    QStringList printedDisplayIds() const
    {
        // Captures what follows the hash up to the next space: "PEDIDO #1042 Mesa" gives 1042.
        static const QRegularExpression heading(QStringLiteral(R"(PEDIDO #(\S+))"));
        QStringList out;
        for (const auto &job : PrivateCups::jobsIn(m_folder)) {
            QFile pdf(job.path);
            if (!pdf.open(QIODevice::ReadOnly))
                continue;
            const auto match = heading.match(ReceiptPdf::read(pdf.readAll()).text);
            // A receipt without a readable heading still counts, as "?", so it breaks the final
            // comparison instead of vanishing from it.
            out << (match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
        }
        return out;
    }

    // The seed's waiting marketplace work (an iFood order and a dispute, a Delivery Much
    // document) is not this test's: acknowledged and disconnected before the operator signs in.
    void quietStore()
    {
        const QString owner = m_server.ownerToken();
        const auto removed = m_server.request("DELETE", QStringLiteral("/api/providers/12"), {},
                                              {{"authorization", "Bearer " + owner.toUtf8()}});
        // Integer division accepts the whole success range: 204 / 100 is 2, while 404 / 100 is 4.
        QVERIFY2(removed.status / 100 == 2, removed.body.constData());
        QVERIFY(m_server.acknowledgeWaitingIfoodEvents());
        QVERIFY(m_server.get(QStringLiteral("/__control/ifood/events")).json.empty());
    }

    // Fills in the form as a user would and returns right after the click; the caller waits for
    // the home page.
    void signInOnTheForm()
    {
        auto *page = new LoginPage();
        m_window->navigator->replaceAll(page);
        const auto type = [page](const char *name, const QString &text) {
            QLineEdit *edit = page->findChild<CustomTextField *>(QString::fromLatin1(name))->lineEdit();
            // Typed keys add to what the field holds, so it is emptied first.
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        type("signInEmail", QStringLiteral("marta@cantinadamarta.com.br"));
        type("signInPassword", QStringLiteral("ridodor123"));
        for (auto *button : page->findChildren<QAbstractButton *>()) {
            // The label alone does not settle it: a hidden button with the same text is passed
            // over.
            if (button->isVisible() && button->text() == QStringLiteral("Continuar")) {
                button->click();
                break;
            }
        }
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // iFood tokens last as in the product: the app's clock is not shrunk, only its delays.
        QVERIFY(m_server.start({"--time-scale", "0.002", "--token-lifetime", "21600"}));
        AppWindow::prepareOffline();
        // The addresses are in place before the window exists, so nothing it starts can reach for
        // another backend.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_server.url(QStringLiteral("/ifood/")).toString().toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_server.url(QStringLiteral("/deliverymuch/")).toString().toUtf8());
        RealtimeClient::instance().initialize(QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_server.port()),
                                              QStringLiteral("demo"));
        m_window = std::make_unique<AppWindow>();

        // Ten hex digits of a random UUID keep the queue name apart from those of other runs on
        // the same machine.
        m_queue = QStringLiteral("intake%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));
    }
    void cleanupTestCase()
    {
        m_window.reset();
        PrivateCups::removeQueue(m_queue);
    }

    // Confirms three orders that arrive together and checks that each pops up, lands on the board
    // and prints exactly once.
    void threeMarketplacesPopInTurnAndPrintOnce()
    {
        // Small enough for quick polls, large enough for the realtime heartbeat under sanitizers.
        Timing::setScale(0.1);
        quietStore();
        signInOnTheForm();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_window->currentPage()), 15000);
        QVERIFY(currentUser().value());
        // The board's load, as the orders page does when it is shown.
        TestTasks::run(ControllersManager::shared<OrderController>()->doGetOrders());
        // The board already holds orders before the batch, so the pop-up count below also shows
        // that none of them popped up.
        QVERIFY(!ordersQueue().value().isEmpty());
        // With a single known printer, every receipt ends up in the folder this test reads.
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
        Setting s = settings().value();
        s.orderPopup = true;
        settings().setValue(s);
        QTRY_VERIFY_WITH_TIMEOUT(RealtimeClient::instance().isConnected(), 10000);
        QTest::qWait(300); // the join's reply

        // Attached before the orders are made, so even the first pop-up is counted.
        QSignalSpy popped(&OrderIntake::instance(), &OrderIntake::popupShown);

        const auto batch = m_server.json("POST", "/__control/orders/batch",
                                         {{"orders", Json::array({{{"provider", "ifood"}}, {{"provider", "storefront"}},
                                                                  {{"provider", "anotaai"}}})}});
        QCOMPARE(batch.status, 201);
        // The iFood order was asked for first, so its reply is at index 0. This is the
        // marketplace's own id, compared later with providerOrderId.
        const QString ifoodOrderId = QString::fromStdString(batch.json["orders"][0]["order_id"].get<std::string>());

        QList<qint64> seen;
        QStringList displayIds;
        for (int turn = 0; turn < 3; ++turn) {
            NewOrderDialog *dialog = nullptr;
            // The assignment sits inside the retried condition, so every try searches again and
            // the loop goes on with the dialog it found.
            QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->root->findChild<NewOrderDialog *>()), 20000);
            // One pop-up at a time; the others wait their turn.
            QCOMPARE(m_window->root->findChildren<NewOrderDialog *>().size(), 1);
            QVERIFY2(!seen.contains(dialog->orderId()), "an order popped up twice");
            seen << dialog->orderId();
            // The order must already be on the board when its pop-up shows, and still be
            // unconfirmed, so that the click below is what confirms it.
            const auto order = ordersQueue().getOrderById(dialog->orderId());
            QVERIFY(order);
            displayIds << order->displayId;
            QCOMPARE(order->status, OrderStatusEnum(OrderStatusEnum::created));
            auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("orderStatusButton_confirmed"));
            QVERIFY(confirm);
            // Turns null when the dialog is destroyed. Waiting for that keeps the next turn from
            // finding the same dialog again and reporting a duplicate.
            QPointer<NewOrderDialog> open(dialog);
            confirm->click();
            QTRY_VERIFY_WITH_TIMEOUT(!open, 20000);
        }
        QCOMPARE(popped.count(), 3);

        // The three marketplaces, each once on the board.
        QSet<QString> marketplaces;
        // Counted over the whole queue, since a lookup by id would not reveal a second copy.
        for (qint64 id : seen) {
            int copies = 0;
            for (const Order &o : ordersQueue().value())
                copies += o.id == id ? 1 : 0;
            QCOMPARE(copies, 1);
            const Order order = *ordersQueue().getOrderById(id);
            marketplaces << order.providerEnum().name();
            if (order.providerEnum() == ProviderEnum::ifood)
                QCOMPARE(order.providerOrderId, std::optional<QString>(ifoodOrderId));
        }
        // Three turns and three different names mean that each marketplace popped up once.
        QCOMPARE(marketplaces, (QSet<QString>{QStringLiteral("ifood"), QStringLiteral("storefront"), QStringLiteral("anotaai")}));

        // iFood's confirmation comes back as an event before it prints; each receipt once.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), 3, 30000);
        // Time for a surplus receipt to arrive; without it a late duplicate would go unnoticed.
        QTest::qWait(1500);
        QStringList printed = printedDisplayIds();
        // Receipts may print in another order than they were confirmed, so both lists are sorted.
        // Duplicates survive sorting: 11, 12, 12 does not match 11, 12, 13.
        printed.sort();
        displayIds.sort();
        QCOMPARE(printed, displayIds);
        for (qint64 id : seen)
            QTRY_COMPARE_WITH_TIMEOUT(ordersQueue().getOrderById(id)->status, OrderStatusEnum(OrderStatusEnum::confirmed), 10000);
        QVERIFY(!m_window->root->findChild<NewOrderDialog *>());
        // Checked again at the end, so a pop-up that opened and closed during printing would show
        // up too.
        QCOMPARE(popped.count(), 3);
    }
};

RIDODOR_TEST_MAIN(TestE2eIntake)
#include "test_e2e_intake.moc"
