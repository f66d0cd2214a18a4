/*
 * Builds OrderCard widgets straight from fixture orders and checks their buttons, time line,
 * header and progress mark. A row describes an order through its status and a JSON object of extra
 * fields; the test makes the card, then finds its parts by type or object name. Tests that measure
 * buttons first show the card and wait for exposure, because widths and positions are settled only
 * then, while tests that read label texts leave it hidden. The time line test pins AppClock, and
 * cleanup() releases it.
 */
#include "test_registry.h"
#include "app_window.h"
#include "board_fixtures.h"
#include "core/timing.h"
#include "helpers/app_dates.h"
#include "test_env.h"
#include "views/components/orders/order_card.h"
#include "views/components/orders/order_status_button.h"
#include "views/components/orders/preparation_countdown_chip.h"

#include <QGridLayout>
#include <QLabel>
#include <QTest>

class TestOrdersCard : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    void cleanup() { AppClock::unpin(); }

    // The card's buttons: never a cancel; one alone sits centred at half the width.
    void buttons_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("labels");
        // The labels are the complete expected set, so an extra button fails the row as surely as
        // a missing one. A cancelled order has no further move and expects none.
        QTest::newRow("created") << "created" << QStringList{"Confirmar"};
        QTest::newRow("confirmed") << "confirmed" << QStringList{"Preparar"};
        QTest::newRow("cancelled") << "cancelled" << QStringList{};
    }
    void buttons()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, labels);
        OrderCard card(BoardFixtures::small(1, status.toUtf8().constData(), R"({"can_change_status":true})"));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QStringList shown;
        // Compared as a list, so the sequence of the buttons counts too. "Cancelar" is ruled out
        // by name, which gives a clearer failure than a list mismatch.
        for (OrderStatusButton *b : card.findChildren<OrderStatusButton *>()) {
            shown << b->text();
            QVERIFY(b->text() != QStringLiteral("Cancelar"));
        }
        QCOMPARE(shown, labels);
        if (labels.size() == 1) {
            QWidget *button = card.findChild<OrderStatusButton *>();
            // 24 is taken off the contents width before halving. With a contents width of 324,
            // inner is 300 and the button should be about 150 wide; 142 to 158 passes.
            const int inner = card.contentsRect().width() - 24;
            QVERIFY2(qAbs(button->width() - inner / 2) <= 8, qPrintable(QString::number(button->width())));
            QVERIFY(qAbs(button->geometry().center().x() - card.contentsRect().center().x()) <= 4);
        }
    }

    // Every move's label is read whole at the card's width: a long one takes a row of its own
    // rather than being cut, and the card's height accounts for it.
    void buttonsShowTheirWholeLabel_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("labels");
        // A bare "key": value pair without outer braces, made to be placed inside a row's object.
        // Rows with an address expect delivery moves, rows without one expect takeout moves.
        const QString address = QStringLiteral(R"("delivery_address":{"id":1,"customer_id":2,"street_name":"Rua A","street_number":"1"})");
        // Builds the provider pair in the same brace-less form, so a row can combine it with the
        // address or leave it out.
        const auto via = [](const char *provider) {
            return QStringLiteral(R"("provider":{"id":1,"provider":"%1","status":"active"})").arg(QLatin1String(provider));
        };
        QTest::newRow("aipede confirmed, delivery")
            << QStringLiteral(R"({"status":"confirmed",%1,%2})").arg(via("aipede"), address) << QStringList{"Buscar Entregador", "Enviar"};
        QTest::newRow("aipede confirmed, takeout")
            << QStringLiteral(R"({"status":"confirmed",%1})").arg(via("aipede")) << QStringList{"Preparar", "Pronto P/ Coleta"};
        QTest::newRow("aipede preparing")
            << QStringLiteral(R"({"status":"finishing_preparation",%1})").arg(via("aipede")) << QStringList{"Pronto P/ Coleta"};
        QTest::newRow("ifood preparing, delivery")
            << QStringLiteral(R"({"status":"finishing_preparation",%1,%2})").arg(via("ifood"), address) << QStringList{"Enviar"};
        // No provider and no address are given, so this row covers what the card offers when both
        // are absent.
        QTest::newRow("storefront ready, takeout") << QStringLiteral(R"({"status":"ready_pickup"})") << QStringList{"Finalizar"};
        QTest::newRow("created") << QStringLiteral(R"({"status":"created"})") << QStringList{"Confirmar"};
    }
    void buttonsShowTheirWholeLabel()
    {
        QFETCH(QString, extra);
        QFETCH(QStringList, labels);
        // chopped(1) drops the closing brace so that one more field can follow:
        // {"status":"created"} becomes {"status":"created","can_change_status":true}. This needs
        // `extra` to be an object with at least one field and to end in the brace. The "created"
        // argument is only a starting value, as the status inside `extra` has to prevail for the
        // other rows to match.
        const Order order = BoardFixtures::small(5, "created", extra.chopped(1) + QStringLiteral(R"(,"can_change_status":true})"));
        OrderCard card(order);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QStringList shown;
        for (OrderStatusButton *b : card.findChildren<OrderStatusButton *>()) {
            shown << b->text();
            // fullLabelWidth() is the width the uncut text needs; the failure message shows both
            // numbers beside the label.
            QVERIFY2(b->width() >= b->fullLabelWidth(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(b->text()).arg(b->width()).arg(b->fullLabelWidth())));
            // A button wide enough for its label could still stick out of the card, so its whole
            // rectangle has to lie inside the contents.
            QVERIFY(card.contentsRect().contains(b->geometry()));
        }
        QCOMPARE(shown, labels);
        // heightFor() is static and works from the order alone, without a card. It must agree with
        // the real layout, including any extra row that a long label takes.
        QCOMPARE(OrderCard::heightFor(order), card.sizeHint().height());
    }

    // Four shares a row, whatever the buttons are.
    void gridShares_data()
    {
        QTest::addColumn<int>("count");
        // Button i reads its column at 2 * i and its span at 2 * i + 1. For three buttons the last
        // pair is 1, 2: alone on the second row, it starts one share in and is therefore centred.
        QTest::addColumn<QList<int>>("spans"); // column, span per button
        QTest::newRow("one") << 1 << QList<int>{1, 2};
        QTest::newRow("two") << 2 << QList<int>{0, 2, 2, 2};
        QTest::newRow("three") << 3 << QList<int>{0, 2, 2, 2, 1, 2};
    }
    void gridShares()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, spans);
        QWidget host;
        auto *grid = new QGridLayout(&host);
        QList<QWidget *> buttons;
        for (int i = 0; i < count; ++i)
            buttons << new QWidget(&host);
        // layButtons() accepts plain widgets, so the grid rule is tested without an order deciding
        // which buttons exist.
        OrderCard::layButtons(grid, buttons);
        for (int i = 0; i < count; ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(buttons[i]), &row, &column, &rowSpan, &columnSpan);
            // Two buttons fill a row of four shares, so buttons 0 and 1 are on row 0 and button 2
            // on row 1.
            QCOMPARE(row, i / 2);
            QCOMPARE(column, spans[2 * i]);
            QCOMPARE(columnSpan, spans[2 * i + 1]);
        }
    }

    // The time line: the schedule period for a live scheduled order, else the creation time.
    void timeLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<bool>("showsPeriod");
        QTest::newRow("plain") << "confirmed" << false << false;
        QTest::newRow("scheduled, live") << "confirmed" << true << true;
        QTest::newRow("scheduled, concluded") << "concluded" << true << false;
        // Having a schedule is not enough: once the order is concluded or cancelled the card goes
        // back to the creation time.
        QTest::newRow("scheduled, cancelled") << "cancelled" << true << false;
    }
    void timeLine()
    {
        QFETCH(QString, status);
        QFETCH(bool, scheduled);
        QFETCH(bool, showsPeriod);
        // Local time, because the card's text speaks of today. At 09:00 the period from 10:00 to
        // 11:00 stays on the same local day, which the "Hoje" check relies on.
        const QDateTime now(QDate(2026, 12, 14), QTime(9, 0), Qt::LocalTime);
        AppClock::pin(now);
        // The object is left open on purpose: the schedule fields are added only for scheduled
        // rows, and the closing brace comes after them.
        QString extra = QStringLiteral(R"({"merchant_name":"Loja Centro")");
        if (scheduled)
            extra += QStringLiteral(R"(,"is_scheduled":true,"schedule_start_at":"%1","schedule_end_at":"%2","prepare_at":"%3")")
                         .arg(now.addSecs(3600).toUTC().toString(Qt::ISODate), now.addSecs(7200).toUTC().toString(Qt::ISODate),
                              now.addSecs(1800).toUTC().toString(Qt::ISODate));
        extra += QLatin1Char('}');
        const Order order = BoardFixtures::small(42, status.toUtf8().constData(), extra);
        const OrderCard card(order);
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("orderCardHeader"))->text(), QStringLiteral("#42 - Loja Centro"));
        const QString time = card.findChild<QLabel *>(QStringLiteral("orderCardTime"))->text();
        // One comparison covers both cases: the text must equal the creation time when no period
        // is expected, and must differ from it when one is.
        QCOMPARE(time == AppDates::dateTimeToString(order.providerCreatedAt), !showsPeriod);
        if (showsPeriod)
            QVERIFY2(time.startsWith(QStringLiteral("Hoje")), qPrintable(time));
        // The countdown chip goes with the period. Preparation is due at 09:30, half an hour after
        // the pinned time, so a live scheduled order still has something to count down.
        QCOMPARE(card.findChild<PreparationCountdownChip *>() != nullptr, showsPeriod);
    }

    // The mark depends on statusChangeStartedAt and not on the status, which stays "created"
    // throughout. Each OrderCard is a temporary that lives until the end of its statement, so the
    // label found in it may be tested for null there but not kept.
    void progressMarkWhileMoving()
    {
        Order order = BoardFixtures::small(1, "created");
        QVERIFY(!OrderCard(order).findChild<QLabel *>(QStringLiteral("orderCardProgress")));
        order.statusChangeStartedAt = QDateTime::currentDateTimeUtc();
        QVERIFY(OrderCard(order).findChild<QLabel *>(QStringLiteral("orderCardProgress")));
        // Without a merchant name the header is the number alone, with no trailing separator; the
        // time line test covers the form with a name.
        QCOMPARE(OrderCard::headerText(order), QStringLiteral("#1"));
    }
};

RIDODOR_TEST_MAIN(TestOrdersCard)
#include "test_orders_card.moc"
