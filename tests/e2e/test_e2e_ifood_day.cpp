#include "test_registry.h"
#include "app_window.h"
#include "controllers/order_intake.h"
#include "core/timing.h"
#include "devserver_process.h"
#include "models/ifood/ifood_event_codes.h"
#include "private_cups.h"
#include "realtime/realtime_client.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/components/orders/order_card.h"
#include "views/components/orders/order_status_button.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/home/home_page.h"
#include "views/screens/orders/order_board.h"
#include "views/screens/orders/order_card_list.h"
#include "views/screens/orders/order_column_view.h"
#include "views/screens/orders/order_screen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// An iFood order's whole day in the real window against ridodor-devserver: it pops up, the
// operator presses the card's buttons one after another, and the board follows iFood's events
// (PLC, CFM, PRS, DSP or RTP, then iFood's own CON) to "Concluído". Each press goes on the wire once.
class TestE2eIfoodDay : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    QTemporaryDir m_jobs;
    QString m_queue;
    QString m_folder;
    std::unique_ptr<AppWindow> m_window;

    void signInOnTheForm()
    {
        auto *page = new LoginPage();
        m_window->navigator->replaceAll(page);
        const auto type = [page](const char *name, const QString &text) {
            QLineEdit *edit = page->findChild<CustomTextField *>(QString::fromLatin1(name))->lineEdit();
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        type("signInEmail", QStringLiteral("marta@cantinadamarta.com.br"));
        type("signInPassword", QStringLiteral("ridodor123"));
        for (auto *button : page->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QStringLiteral("Continuar")) {
                button->click();
                break;
            }
        }
    }

    // The board's card of the order and the title of the column it stands in.
    std::pair<OrderCard *, QString> cardOnBoard(qint64 orderId) const
    {
        auto *screen = m_window->root->findChild<OrderScreen *>();
        if (!screen)
            return {};
        for (OrderColumnView *column : screen->board()->columns()) {
            if (OrderCard *card = column->cardList()->cardFor(orderId))
                return {card, column->title()};
        }
        return {};
    }

    // The move buttons the card shows now (none while a move is in flight).
    static QStringList buttonsOf(OrderCard *card)
    {
        QStringList labels;
        for (auto *button : card->findChildren<OrderStatusButton *>()) {
            if (!button->isHidden())
                labels << button->accessibleName();
        }
        return labels;
    }

    // Waits until the card stands in `column` and shows exactly `buttons`.
    bool cardReads(qint64 orderId, const QString &column, const QStringList &buttons, QString &seen)
    {
        return QTest::qWaitFor(
            [&] {
                const auto [card, title] = cardOnBoard(orderId);
                seen = card ? title + QStringLiteral(": ") + buttonsOf(card).join(QLatin1Char('|')) : QStringLiteral("no card");
                return card && title.startsWith(column) && buttonsOf(card) == buttons;
            },
            20000);
    }

    void press(qint64 orderId, OrderStatusEnum target)
    {
        const auto [card, title] = cardOnBoard(orderId);
        QVERIFY(card);
        auto *button = card->findChild<QAbstractButton *>(QStringLiteral("orderStatusButton_") + target.name());
        QVERIFY2(button, qPrintable(target.name()));
        button->click();
    }

    // The calls the app made to this iFood order's status actions: action → statuses answered.
    QMap<QString, QList<int>> actionsSent(const QString &providerOrderId)
    {
        const QString prefix = QStringLiteral("/ifood/order/v1.0/orders/") + providerOrderId + QLatin1Char('/');
        QMap<QString, QList<int>> sent;
        const auto log = m_server.get(QStringLiteral("/__control/requests?path=") + prefix);
        for (const Json &r : log.json.is_array() ? log.json : log.json.value("requests", Json::array())) {
            const QString path = QString::fromStdString(r.value("path", std::string()));
            if (r.value("method", std::string()) != "POST" || !path.startsWith(prefix))
                continue;
            // Every action carries the connection's bearer.
            const std::string bearer = r.value("headers", Json::object()).value("authorization", std::string());
            const int status = r["status"].is_number() ? r["status"].get<int>() : 0;
            if (!QString::fromStdString(bearer).startsWith(QLatin1String("Bearer ifood-at-")))
                sent[QStringLiteral("(without bearer)")] << status;
            sent[path.mid(prefix.size())] << status;
        }
        return sent;
    }

private slots:
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(m_server.start({"--time-scale", "0.002", "--token-lifetime", "21600"}));
        AppWindow::prepareOffline();
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_IFOOD_URL", m_server.url(QStringLiteral("/ifood/")).toString().toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_server.url(QStringLiteral("/deliverymuch/")).toString().toUtf8());
        RealtimeClient::instance().initialize(QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(m_server.port()),
                                              QStringLiteral("demo"));
        m_window = std::make_unique<AppWindow>();
        m_queue = QStringLiteral("ifoodday%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        m_folder = m_jobs.filePath(m_queue);
        QVERIFY(PrivateCups::makeQueue(m_queue, m_folder));

        // Small enough for quick polls, large enough for the realtime heartbeat under sanitizers.
        Timing::setScale(0.1);
        // The seed's waiting marketplace work (an iFood order and a dispute, a Delivery Much
        // document) is not this test's.
        const QString owner = m_server.ownerToken();
        const auto removed = m_server.request("DELETE", QStringLiteral("/api/providers/12"), {},
                                              {{"authorization", "Bearer " + owner.toUtf8()}});
        QVERIFY2(removed.status / 100 == 2, removed.body.constData());
        QVERIFY(m_server.acknowledgeWaitingIfoodEvents());
        signInOnTheForm();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(m_window->currentPage()), 15000);
        QVERIFY(PrivateCups::useOnlyPrinter(m_queue));
        Setting s = settings().value();
        s.orderPopup = true;
        settings().setValue(s);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->root->findChild<OrderScreen *>(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(RealtimeClient::instance().isConnected(), 10000);
        QTest::qWait(300); // the join's reply
    }
    void cleanupTestCase()
    {
        m_window.reset();
        PrivateCups::removeQueue(m_queue);
    }

    void fromThePopUpToConcluded_data()
    {
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<int>("leaves"); // the move that sends the order off
        QTest::addColumn<QString>("leavesAction");
        QTest::newRow("delivery: Enviar, then delivered")
            << true << int(OrderStatusEnum::dispatched) << QStringLiteral("dispatch");
        QTest::newRow("takeout: Pronto P/ Coleta, then picked up")
            << false << int(OrderStatusEnum::readyPickup) << QStringLiteral("readyToPickup");
    }
    void fromThePopUpToConcluded()
    {
        QFETCH(bool, delivery);
        QFETCH(int, leaves);
        QFETCH(QString, leavesAction);
        const OrderStatusEnum leaving(static_cast<OrderStatusEnum::Value>(leaves));
        const qsizetype printedBefore = PrivateCups::jobsIn(m_folder).size();

        const auto placed = m_server.json("POST", "/__control/orders", {{"provider", "ifood"}, {"delivery", delivery}});
        QVERIFY2(placed.status / 100 == 2, placed.body.constData());
        const QString providerOrderId = QString::fromStdString(placed.json["order_id"].get<std::string>());

        // PLC: the pop-up, with the card's "Confirmar".
        NewOrderDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->root->findChild<NewOrderDialog *>()), 20000);
        const qint64 orderId = dialog->orderId();
        const auto order = ordersQueue().getOrderById(orderId);
        QVERIFY(order);
        QCOMPARE(order->providerOrderId, std::optional<QString>(providerOrderId));
        QCOMPARE(order->status, OrderStatusEnum(OrderStatusEnum::created));
        auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("orderStatusButton_confirmed"));
        QVERIFY(confirm);
        QPointer<NewOrderDialog> open(dialog);
        confirm->click();
        QTRY_VERIFY_WITH_TIMEOUT(!open, 20000);

        // CFM, then the operator's moves on the board's card, each answered by iFood's event.
        QString seen;
        QVERIFY2(cardReads(orderId, QStringLiteral("Confirmado"), {QStringLiteral("Preparar")}, seen), qPrintable(seen));
        // Codes that move nothing (a refused cancellation request, one we have never heard of) are
        // taken off iFood's queue and counted, and the card stays as it was.
        const QMap<QString, int> tallyBefore = IfoodEventCodes::acknowledgedWithoutMove();
        for (const char *code : {"CARF", "ZZQ"}) {
            const auto queued = m_server.json("POST", "/__control/ifood/events",
                                              {{"order_id", providerOrderId.toStdString()}, {"code", code}});
            QCOMPARE(queued.status, 201);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_server.get(QStringLiteral("/__control/ifood/events")).json.empty(), 20000);
        const QMap<QString, int> tallyAfter = IfoodEventCodes::acknowledgedWithoutMove();
        for (const QString code : {QStringLiteral("CARF"), QStringLiteral("ZZQ")})
            QCOMPARE(tallyAfter.value(code), tallyBefore.value(code) + 1);
        QVERIFY2(cardReads(orderId, QStringLiteral("Confirmado"), {QStringLiteral("Preparar")}, seen), qPrintable(seen));
        press(orderId, OrderStatusEnum::finishingPreparation);
        QVERIFY2(cardReads(orderId, QStringLiteral("Em preparo"), {leaving.actionLabel()}, seen), qPrintable(seen));
        press(orderId, leaving);
        // DSP (or RTP), then iFood concludes on its own; the card offers nothing more.
        QVERIFY2(cardReads(orderId, QStringLiteral("Concluído"), {}, seen), qPrintable(seen));
        QCOMPARE(ordersQueue().getOrderById(orderId)->status, OrderStatusEnum(OrderStatusEnum::concluded));

        // A quiet moment: nothing more is sent, the board stays, and iFood has nothing waiting.
        QTest::qWait(1500);
        const QMap<QString, QList<int>> expected{{QStringLiteral("confirm"), {202}},
                                                 {QStringLiteral("startPreparation"), {202}},
                                                 {leavesAction, {202}}};
        QCOMPARE(actionsSent(providerOrderId), expected);
        QCOMPARE(ordersQueue().getOrderById(orderId)->status, OrderStatusEnum(OrderStatusEnum::concluded));
        for (const Json &e : m_server.get(QStringLiteral("/__control/ifood/events")).json)
            QVERIFY2(e.value("orderId", std::string()) != providerOrderId.toStdString(), e.dump().c_str());
        QCOMPARE(QString::fromStdString(
                     m_server.get(QStringLiteral("/__control/ifood/orders/") + providerOrderId).json.value("state", std::string())),
                 QStringLiteral("CONCLUDED"));
        // Confirmed once, printed once.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(m_folder).size(), printedBefore + 1, 10000);
        QTest::qWait(500);
        QCOMPARE(PrivateCups::jobsIn(m_folder).size(), printedBefore + 1);
        QVERIFY(!m_window->root->findChild<NewOrderDialog *>());
    }
};

RIDODOR_TEST_MAIN(TestE2eIfoodDay)
#include "test_e2e_ifood_day.moc"
