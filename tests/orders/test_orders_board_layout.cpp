/*
 * Checks OrderBoardLayout::columnsFor() by itself: a list of orders and a moment go in, a list of
 * columns comes out. Each row's columns are flattened into one string, so titles, column order and
 * the order of ids are compared together. The moment is passed as an argument, so no clock is
 * pinned, and with no queue or window involved there is nothing to reset between rows.
 */
#include "test_registry.h"
#include "board_fixtures.h"
#include "views/screens/orders/order_board_layout.h"

#include <QTest>


namespace {
// Scheduled orders and the moment given to columnsFor() are both offsets from this instant, which
// keeps the rows independent of the real time.
const QDateTime &boardNow()
{
    static const QDateTime now(QDate(2026, 12, 14), QTime(19, 0, 0), Qt::UTC);
    return now;
}

// A confirmed scheduled order to be prepared this many minutes from boardNow().
Order boardScheduled(qint64 id, int prepareInMinutes)
{
    // For 50 minutes this gives 19:50, and the period ends at 20:50. The order is already
    // "confirmed", so its waiting state comes from the schedule alone.
    const QString prepare = boardNow().addSecs(prepareInMinutes * 60).toString(Qt::ISODate);
    const QString end = boardNow().addSecs(prepareInMinutes * 60 + 3600).toString(Qt::ISODate);
    return BoardFixtures::small(id, "confirmed",
                                QStringLiteral(R"({"is_scheduled":true,"prepare_at":"%1","schedule_start_at":"%1","schedule_end_at":"%2"})")
                                    .arg(prepare, end));
}

// "Title: id id | Title: id" for comparing whole boards at once.
QString boardText(const QList<OrderBoardColumn> &columns)
{
    // Columns and ids keep the order they arrive in; sorting here would hide the very mistakes the
    // rows look for. No columns give an empty string.
    QStringList parts;
    for (const OrderBoardColumn &column : columns) {
        QStringList ids;
        for (const Order &order : column.orders)
            ids << order.displayId;
        parts << column.title + QStringLiteral(": ") + ids.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}
} // namespace

class TestOrdersBoardLayout : public QObject
{
    Q_OBJECT
private slots:
    void columns_data()
    {
        QTest::addColumn<QList<Order>>("orders");
        // Moves the moment passed to columnsFor(), not the orders, whose times stay relative to
        // boardNow().
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty: no columns") << QList<Order>{} << 0 << "";
        QTest::newRow("created and concluded: two columns in status order")
            << QList<Order>{BoardFixtures::small(1, "concluded"), BoardFixtures::small(2, "created"), BoardFixtures::small(3, "concluded")}
            << 0 << "Recebido: 2 | Concluído: 1 3";
        // Columns follow a fixed status sequence and not the queue or the ids: order 4, in
        // preparation, comes before order 3, which is looking for a courier.
        QTest::newRow("every status, shuffled")
            << QList<Order>{BoardFixtures::small(8, "cancelled"), BoardFixtures::small(4, "finishing_preparation"),
                            BoardFixtures::small(6, "dispatched"), BoardFixtures::small(1, "created"),
                            BoardFixtures::small(5, "ready_pickup"), BoardFixtures::small(2, "confirmed"),
                            BoardFixtures::small(7, "concluded"), BoardFixtures::small(3, "finding_deliveryman")}
            << 0
            << "Recebido: 1 | Confirmado: 2 | Em preparo: 4 | Buscar entregador: 3 | Aguardando Retirada: 5 | Enviado: 6 | Concluído: 7 | Cancelado: 8";
        QTest::newRow("scheduled in 10 min waits")
            << QList<Order>{boardScheduled(1, 10), BoardFixtures::small(2, "confirmed")} << 0 << "Agendados: 1 | Confirmado: 2";
        // At 19:11 the preparation time of 19:10 has passed. Order 1 then joins the confirmed ones
        // at its place in the queue, ahead of order 2.
        QTest::newRow("once prepareAt passed it is confirmed")
            << QList<Order>{boardScheduled(1, 10), BoardFixtures::small(2, "confirmed")} << 11 << "Confirmado: 1 2";
        // Preparation at 19:20, 19:35 and 19:50 puts orders 2, 3 and 1 in that sequence, although
        // the queue holds 1, 2, 3.
        QTest::newRow("waiting ones by prepareAt, not queue order")
            << QList<Order>{boardScheduled(1, 50), boardScheduled(2, 20), boardScheduled(3, 35)} << 0 << "Agendados: 2 3 1";
        QTest::newRow("only waiting orders: no status column")
            << QList<Order>{boardScheduled(1, 30)} << 0 << "Agendados: 1";
    }
    void columns()
    {
        QFETCH(QList<Order>, orders);
        QFETCH(int, minutesLater);
        QFETCH(QString, expected);
        const QList<OrderBoardColumn> columns = OrderBoardLayout::columnsFor(orders, boardNow().addSecs(minutesLater * 60));
        QCOMPARE(boardText(columns), expected);
        // Only the waiting column has no status, and it comes first when present, so looking at
        // the first column is enough. Boards that start with a status column skip the colour
        // check.
        if (!columns.isEmpty() && !columns.first().status)
            QCOMPARE(columns.first().color.name(), QStringLiteral("#b26a00"));
    }
};

// These rows create no widgets, so the test does without a GUI. The .moc include must stay after
// the class it describes.
RIDODOR_TEST_GUILESS_MAIN(TestOrdersBoardLayout)
#include "test_orders_board_layout.moc"
