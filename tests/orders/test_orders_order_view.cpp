/*
 * Builds the order detail view from fixture orders and inspects the widgets it creates, mostly by
 * object name. The static helpers for countdown text, contact links and dialog width are checked
 * directly; the view is then checked for showing matching labels and buttons. What the action area
 * contains depends on the order's status, its confirmation deadline against the pinned clock, the
 * configured printers and whether a status callback was passed. Clock and printer list are global,
 * so they are set before a view is built and cleared after each test.
 */
#include "test_registry.h"
#include "app_window.h"
#include "board_fixtures.h"
#include "core/timing.h"
#include "printing/impressoras.h"
#include "test_env.h"
#include "views/components/orders/order_status_button.h"
#include "views/components/orders/order_view.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
const QDateTime &viewNow()
{
    static const QDateTime now(QDate(2026, 12, 14), QTime(19, 0, 0), Qt::UTC);
    return now;
}

// Collects the captions in the order of the object tree, nested widgets included. The tests
// compare the whole list, so the order in which the view creates its buttons matters.
QStringList viewButtonLabels(const OrderView &view)
{
    QStringList out;
    for (OrderStatusButton *b : view.findChildren<OrderStatusButton *>())
        out << b->text();
    return out;
}

// Takes the labels at every depth, so a test can look for a text without knowing which section
// holds it.
QStringList viewLabelTexts(const QWidget &view)
{
    QStringList out;
    for (QLabel *l : view.findChildren<QLabel *>())
        out << l->text();
    return out;
}
} // namespace

class TestOrdersOrderView : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    void cleanup()
    {
        AppClock::unpin();
        // A printer left over from one row would make the print button appear in the next.
        printers().setValue({});
    }

    void formatRemaining_data()
    {
        // Input is in milliseconds, output in whole seconds.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "00:00";
        // Rounding up means 00:00 appears only when no time is left at all.
        QTest::newRow("part of a second rounds up") << qint64(1) << "00:01";
        QTest::newRow("ninety seconds") << qint64(90000) << "01:30";
        // Exactly one hour still reads as 60 minutes; the form with hours starts above it, where
        // 3661 s becomes 01:01:01.
        QTest::newRow("exactly an hour") << qint64(3600000) << "60:00";
        QTest::newRow("over an hour") << qint64(3600000 + 61000) << "01:01:01";
    }
    void formatRemaining()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(OrderView::formatRemaining(ms), expected);
    }

    // Which contact buttons show, and where they lead.
    void contactButtons_data()
    {
        // Extra JSON members for the fixture order. An empty call or chat column means that there
        // is no link and no button.
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("chat");
        // Separators are dropped, and the chat link puts 55 in front of the digits while the call
        // link does not.
        QTest::newRow("10 digits with separators") << R"({"customer":{"name":"Ana","phone":"(11) 3456-7890"}})"
                                                   << "tel:1134567890" << "https://wa.me/551134567890";
        QTest::newRow("11 digits") << R"({"customer":{"name":"Ana","phone":"11 98765-4321"}})"
                                   << "tel:11987654321" << "https://wa.me/5511987654321";
        // Eight or nine digits give neither link; the numbers that work here have ten or eleven.
        QTest::newRow("8 digits") << R"({"customer":{"name":"Ana","phone":"3456-7890"}})" << "" << "";
        QTest::newRow("9 digits") << R"({"customer":{"name":"Ana","phone":"934567890"}})" << "" << "";
        QTest::newRow("no phone") << R"({"customer":{"name":"Ana"}})" << "" << "";
        // The same number offers a chat in the first row, so it is the provider that removes it
        // here.
        QTest::newRow("iFood never chats")
            << R"({"customer":{"name":"Ana","phone":"(11) 3456-7890"},"provider":{"id":1,"provider":"ifood","status":"active"}})"
            << "tel:1134567890" << "";
        // The number alone has eleven digits and would allow a chat; the localizer rules that out.
        // In the call link it follows two commas, which dialling strings use as pauses.
        QTest::newRow("localizer: call only, dialled after the number")
            << R"({"customer":{"name":"Ana","phone":"0800 123 4567","phone_localizer":"12345678"}})"
            << "tel:08001234567,,12345678" << "";
    }
    void contactButtons()
    {
        QFETCH(QString, extra);
        QFETCH(QString, call);
        QFETCH(QString, chat);
        const Order order = BoardFixtures::small(1, "confirmed", extra);
        // A missing link becomes an empty URL and so an empty string, which is what the table uses
        // for "none".
        QCOMPARE(OrderView::callUrl(order).value_or(QUrl()).toString(), call);
        QCOMPARE(OrderView::chatUrl(order).value_or(QUrl()).toString(), chat);

        OrderView view(order);
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("orderViewCall")) != nullptr, !call.isEmpty());
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("orderViewChat")) != nullptr, !chat.isEmpty());
    }

    // The action area: the countdown, expiry, the buttons with cancel last, the printer button.
    void actions_data()
    {
        QTest::addColumn<QString>("status");
        // Seconds from the pinned time to the deadline; a negative value means it has already
        // passed.
        QTest::addColumn<int>("confirmableInSecs"); // 0: none
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("expectedRemaining");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("printButton");

        const QStringList createdMoves = {"Confirmar", "Cancelar"};
        QTest::newRow("created, 90 s to confirm") << "created" << 90 << false << "Tempo restante: 01:30" << false << createdMoves << false;
        // Expiry removes the print button as well, although a printer is configured in this row.
        QTest::newRow("created, past its time") << "created" << -5 << true << "" << true << QStringList() << false;
        QTest::newRow("created, no limit, a printer") << "created" << 0 << true << "" << false << createdMoves << true;
        // The deadline matters only while the order is waiting to be confirmed: five seconds past
        // it, a confirmed order still offers its moves.
        QTest::newRow("confirmed ignores the limit") << "confirmed" << -5 << false << "" << false
                                                     << QStringList{"Preparar", "Cancelar"} << false;
    }
    void actions()
    {
        QFETCH(QString, status);
        QFETCH(int, confirmableInSecs);
        QFETCH(bool, printer);
        QFETCH(QString, expectedRemaining);
        QFETCH(bool, expired);
        QFETCH(QStringList, buttons);
        QFETCH(bool, printButton);

        // Pinned before the view is built, because the view compares the deadline with this clock.
        AppClock::pin(viewNow());
        QString extra = QStringLiteral(R"({"can_change_status":true)");
        // For 90 s the finished text is
        // {"can_change_status":true,"confirmable_until":"2026-12-14T19:01:30Z"}; for 0 the
        // deadline is left out entirely.
        if (confirmableInSecs)
            extra += QStringLiteral(R"(,"confirmable_until":"%1")").arg(viewNow().addSecs(confirmableInSecs).toString(Qt::ISODate));
        extra += QLatin1Char('}');
        if (printer) {
            auto p = std::make_shared<Impressora>();
            p->printer.name = QStringLiteral("Cozinha");
            printers().setValue({p});
        }
        const Order order = BoardFixtures::small(1, status.toUtf8().constData(), extra);
        // The callback does nothing, but it has to be there: without one the view builds no action
        // area, as noActionNoButtons shows.
        OrderView view(order, [](OrderStatusEnum) {});
        QCOMPARE(view.isExpired(), expired);
        auto *remaining = view.findChild<QLabel *>(QStringLiteral("orderViewRemaining"));
        // A missing label counts as empty text, so rows without a countdown also check that no
        // text is shown.
        QCOMPARE(remaining ? remaining->text() : QString(), expectedRemaining);
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("orderViewExpired")) != nullptr, expired);
        if (expired)
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("orderViewExpired"))->text(),
                     QStringLiteral("TEMPO EXPIRADO - Pedido Cancelado"));
        QCOMPARE(viewButtonLabels(view), buttons);
        auto *print = view.findChild<QToolButton *>(QStringLiteral("orderViewPrint"));
        QCOMPARE(print != nullptr, printButton);
        if (print)
            QCOMPARE(print->toolTip(), QStringLiteral("Imprimir pedido"));
    }

    // Without a status action there is no action area at all.
    void noActionNoButtons()
    {
        // The order itself allows status changes, so the missing callback is the sole reason for
        // the absent buttons.
        const Order order = BoardFixtures::small(1, "created", R"({"can_change_status":true})");
        OrderView view(order);
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("orderViewActions")));
    }

    // Reaching zero only changes the display: the buttons go, "expired" stays.
    void countdownExpiresInPlace()
    {
        // Speeds up the view's refresh so that the QTRY checks see each change well within their
        // time limit.
        Timing::setScale(0.01);
        AppClock::pin(viewNow());
        const Order order = BoardFixtures::small(
            1, "created", QStringLiteral(R"({"can_change_status":true,"confirmable_until":"%1"})").arg(viewNow().addSecs(3).toString(Qt::ISODate)));
        OrderView view(order, [](OrderStatusEnum) {});
        QVERIFY(!view.isExpired());
        // The deadline is 3 s after the start, so 2 s in leaves 00:01, and 4 s in is past it.
        AppClock::pin(viewNow().addSecs(2));
        // The label is looked up again on each try, so the check doesn't depend on the view
        // keeping the same widget.
        QTRY_COMPARE(view.findChild<QLabel *>(QStringLiteral("orderViewRemaining"))->text(), QStringLiteral("Tempo restante: 00:01"));
        AppClock::pin(viewNow().addSecs(4));
        QTRY_VERIFY(view.isExpired());
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("orderViewExpired")));
        QVERIFY(viewButtonLabels(view).isEmpty());
        // A newer record of the order does not bring the buttons back.
        view.setOrder(order);
        // The record passed in still has status created and the same deadline, so expiry must hold
        // across setOrder().
        QVERIFY(view.isExpired());
        QVERIFY(viewButtonLabels(view).isEmpty());
        Timing::setScale(1);
    }

    // The sections and their lines, for the full delivery order of the fixtures.
    void orderDataLines()
    {
        // The overrides turn the fixture order into a cancelled one with a reason, a fee given as
        // text and a provider, which the status line and the fee hint below rely on.
        Order order = BoardFixtures::delivery(
            R"({"status":"cancelled","cancellation_reason":"Cliente desistiu","additional_fees":"1.99",
                "provider":{"id":2,"provider":"deliverymuch","status":"active"}})");
        OrderView view(order);
        const QStringList texts = viewLabelTexts(view);
        // Joining the texts lets a failure print everything the view showed.
        QVERIFY2(texts.join('|').contains(QStringLiteral("Cliente desistiu")), qPrintable(texts.join('|')));
        auto *status = view.findChild<QLabel *>(QStringLiteral("orderViewStatus"));
        QVERIFY(status->text().contains(QStringLiteral(" - Cliente desistiu")));
        auto *info = view.findChild<QLabel *>(QStringLiteral("orderViewFeeInfo"));
        // Stops the test here if the hint is missing, before its tooltip is read.
        QVERIFY(info);
        QCOMPARE(info->toolTip(), QStringLiteral("Taxa paga pelo usuário final diretamente à Delivery Much para despesas operacionais e sistêmicas."));
        // Only the start is compared, which leaves the formatting of the amount open.
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("orderViewTotal"))->text().startsWith(QStringLiteral("Valor Total: ")));
    }

    void layoutFollowsTheWindow()
    {
        const Order order = BoardFixtures::delivery();
        OrderView view(order);
        // 600 is the first wide width, so both sides of the limit are tried on the same view,
        // which must switch layout without being rebuilt.
        view.setWindowWidth(599);
        QVERIFY(!view.isWide());
        view.setWindowWidth(600);
        QVERIFY(view.isWide());
        // A 1000 wide window gives 900, nine tenths of it; at 2000 that share would be 1800, but
        // the result stays at 1200.
        QCOMPARE(OrderView::dialogWidthFor(1000), 900);
        QCOMPARE(OrderView::dialogWidthFor(2000), 1200);
    }
};

RIDODOR_TEST_MAIN(TestOrdersOrderView)
#include "test_orders_order_view.moc"
