/*
 * Publishes order lists to the shared ordersQueue() and reads the result back from an OrderScreen
 * pushed onto an offline AppWindow: column titles and counts, card order, repainted regions and
 * the opened dialog. The queue is the input, so a test publishes, lets the screen react, then
 * inspects columns, their card lists and the cards. Tests with scheduled orders also pin AppClock
 * before publishing, because the same order belongs to a different column depending on the time.
 * The queue and the pinned clock outlive a single test, so cleanup() resets both.
 */
#include "test_registry.h"
#include "app_window.h"
#include "board_fixtures.h"
#include "core/timing.h"
#include "helpers/app_dialog.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/orders/order_card.h"
#include "views/screens/orders/order_board.h"
#include "views/screens/orders/order_card_list.h"
#include "views/screens/orders/order_column_view.h"
#include "views/screens/orders/order_screen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>


namespace {
// The instant that scheduled orders are built from and the clock is pinned to. Both must use it,
// or "in 10 minutes" would mean one thing in the order and another on the board.
const QDateTime &boardTestNow()
{
    static const QDateTime now(QDate(2026, 12, 14), QTime(19, 0, 0), Qt::UTC);
    return now;
}

// The status is "confirmed", so only the schedule fields can put the order under "Agendados". With
// prepareInMinutes = 10 the preparation and the period start at 19:10 and the period ends an hour
// later, at 20:10.
Order boardTestScheduled(qint64 id, int prepareInMinutes)
{
    const QString prepare = boardTestNow().addSecs(prepareInMinutes * 60).toString(Qt::ISODate);
    const QString end = boardTestNow().addSecs(prepareInMinutes * 60 + 3600).toString(Qt::ISODate);
    // %1 occurs twice in the template, so `prepare` fills both prepare_at and schedule_start_at,
    // while `end` fills %2.
    return BoardFixtures::small(id, "confirmed",
                                QStringLiteral(R"({"is_scheduled":true,"prepare_at":"%1","schedule_start_at":"%1","schedule_end_at":"%2"})")
                                    .arg(prepare, end));
}

// `count` live orders over the statuses a busy evening has, in queue order.
QList<Order> boardTestQueue(int count)
{
    // Statuses repeat every five orders and ids start at 1, so created gets 1, 6, 11 and confirmed
    // gets 2, 7, 12. A count that is a multiple of five gives equal columns: 2,000 orders make 400
    // in each.
    static const char *const statuses[] = {"created", "confirmed", "finishing_preparation", "dispatched", "concluded"};
    QList<Order> orders;
    for (int i = 0; i < count; ++i)
        orders.append(BoardFixtures::small(i + 1, statuses[i % 5], R"({"can_change_status":true})"));
    return orders;
}

// "Title count" of every column, as the operator reads the board.
QString boardTestColumns(const OrderScreen &screen)
{
    // A board without columns gives an empty string, which is what the empty row expects.
    QStringList parts;
    for (OrderColumnView *column : screen.board()->columns())
        parts << column->title() + QLatin1Char(' ') + column->countBadge()->text();
    return parts.join(QStringLiteral(" | "));
}

// Records where the window was repainted, in window coordinates.
class PaintRecorder : public QObject
{
public:
    // The filter sits on the application, so paint events of the window's child widgets pass
    // through it too. Recording starts at construction: create it only after the window's first
    // paints are over, or those count as well.
    explicit PaintRecorder(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    QRegion painted;
    QList<QWidget *> widgets;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isWidgetType() is what makes the cast below valid, since an application filter also sees
        // objects that are not widgets.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == m_window) {
                // A paint region is in the widget's own coordinates. A region starting at (0, 0)
                // in a widget placed at (300, 120) is stored starting at (300, 120), so regions of
                // different widgets can be added up. mapTo() needs m_window to be the widget
                // itself or an ancestor, which the window() test has established.
                painted += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint(0, 0)));
                widgets << widget;
            }
        }
        // Returning false passes the event on, so the widget still paints while being recorded.
        return false;
    }

private:
    // Not owned; used for comparing and for mapping coordinates.
    QWidget *m_window;
};

// Gives the rectangle in the same window coordinates as PaintRecorder::painted, so the two can be
// subtracted.
QRect boardTestRectIn(QWidget *widget, QWidget *window) { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); }
} // namespace

class TestOrdersBoard : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    // QtTest runs this after each data row, also when a check failed and the test function
    // returned early. The window is a local of the test function, so it is already destroyed when
    // the queue is emptied here.
    void cleanup()
    {
        ordersQueue().setValue({});
        AppClock::unpin();
    }

    // Columns, their order and their counts for a queue; nothing but the empty state for none.
    void columnsAndCounts_data()
    {
        QTest::addColumn<QList<Order>>("orders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty: the empty state, no column") << QList<Order>{} << "";
        QTest::newRow("created and concluded: two columns")
            << QList<Order>{BoardFixtures::small(1, "concluded"), BoardFixtures::small(2, "created"), BoardFixtures::small(3, "concluded")}
            << "Recebido 1 | Concluído 2";
        // Orders 2 and 4 are confirmed but wait until 19:10 and 19:30, so at 19:00 they count as
        // "Agendados" and no "Confirmado" column appears.
        QTest::newRow("scheduled ones first, then statuses in order")
            << QList<Order>{BoardFixtures::small(1, "dispatched"), boardTestScheduled(2, 10), BoardFixtures::small(3, "created"),
                            boardTestScheduled(4, 30), BoardFixtures::small(5, "cancelled")}
            << "Agendados 2 | Recebido 1 | Enviado 1 | Cancelado 1";
        QTest::newRow("2,000 orders") << boardTestQueue(2000)
                                      << "Recebido 400 | Confirmado 400 | Em preparo 400 | Enviado 400 | Concluído 400";
    }
    void columnsAndCounts()
    {
        QFETCH(QList<Order>, orders);
        QFETCH(QString, expected);
        // Pinned before the screen exists, so its first layout already judges the scheduled orders
        // against 19:00 and not the real time.
        AppClock::pin(boardTestNow());
        ordersQueue().setValue(orders);
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        // The checks on visible labels and on cards in view need a window that is really shown and
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        QCOMPARE(boardTestColumns(*screen), expected);
        QCOMPARE(screen->showsEmptyState(), orders.isEmpty());
        if (orders.isEmpty()) {
            const QStringList texts{QStringLiteral("Nenhum pedido no momento"), QStringLiteral("Os pedidos aparecem aqui assim que chegarem.")};
            for (const QString &text : texts) {
                const QList<QLabel *> labels = screen->findChildren<QLabel *>();
                // The label must be visible as well as carry the text; a hidden label with the
                // same words does not pass.
                QVERIFY2(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text && l->isVisible(); }),
                         qPrintable(text));
            }
        }
        for (OrderColumnView *column : screen->board()->columns()) {
            QCOMPARE(column->width(), OrderColumnView::kWidth);
            // The first cards in view are the column's first orders, in its order.
            const QList<OrderCard *> cards = column->cardList()->cards();
            QVERIFY(!cards.isEmpty());
            // The list has not been scrolled, so card i has to be order i. With 400 orders in a
            // column this compares just the few that have a card.
            for (qsizetype i = 0; i < cards.size(); ++i)
                QCOMPARE(cards[i]->order().id, column->cardList()->orders()[i].id);
        }
    }

    // The board follows the queue both ways: orders replace the empty state and leave it again.
    void emptyStateFollowsTheQueue()
    {
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        QVERIFY(screen->showsEmptyState());
        // No event loop runs between setValue() and the checks, so the screen has to follow the
        // queue synchronously.
        ordersQueue().setValue({BoardFixtures::small(1, "created")});
        QVERIFY(!screen->showsEmptyState());
        QCOMPARE(boardTestColumns(*screen), QStringLiteral("Recebido 1"));
        ordersQueue().setValue({});
        QVERIFY(screen->showsEmptyState());
        QVERIFY(screen->board()->columns().isEmpty());
    }

    // A move to another status takes the card to that column, in queue order, and both counts follow.
    void statusChangeMovesCard()
    {
        // Starts as "Recebido 2 | Confirmado 2", with the two statuses interleaved so that a moved
        // order's place in the queue matters.
        ordersQueue().setValue({BoardFixtures::small(1, "created"), BoardFixtures::small(2, "confirmed"),
                                BoardFixtures::small(3, "created"), BoardFixtures::small(4, "confirmed")});
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        // A change the card does not show first, then the move.
        Order first = *ordersQueue().getOrderById(1);
        // `first` is a copy, so the queue and the board learn of an edit only through
        // replaceOrAppend().
        first.observation = QStringLiteral("Sem cebola");
        ordersQueue().replaceOrAppend(first);
        first.status = OrderStatusEnum::confirmed;
        // The id is already in the queue, so the record is replaced in place. Order 1 stays ahead
        // of 2 and 4, which gives 1, 2, 4; appending it would give 2, 4, 1.
        ordersQueue().replaceOrAppend(first);
        QCOMPARE(boardTestColumns(*screen), QStringLiteral("Recebido 1 | Confirmado 3"));
        QList<qint64> ids;
        for (const Order &order : screen->board()->columns().at(1)->cardList()->orders())
            ids << *order.id;
        QCOMPARE(ids, (QList<qint64>{1, 2, 4}));
        // The note was published before the move without being shown, so this catches a column
        // that moved an outdated copy of the order.
        QCOMPARE(screen->board()->columns().at(1)->cardList()->orders().first().observation, first.observation);
    }

    // One order changed among 2,000: only its card is repainted, and it shows the change.
    void oneChangedOrderRepaintsOneCard_data()
    {
        // Each row names one field to change; the test body maps the name to an edit and picks the
        // matching checks.
        QTest::addColumn<QString>("change");
        QTest::newRow("total") << "total";
        QTest::newRow("customer") << "customer";
        QTest::newRow("progress mark") << "progress";
        QTest::newRow("nothing the card shows") << "hidden";
    }
    void oneChangedOrderRepaintsOneCard()
    {
        QFETCH(QString, change);
        ordersQueue().setValue(boardTestQueue(2000));
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        // Lets the paints from opening the window finish before the recorder is created.
        QTest::qWait(50);

        // The second order of "Confirmado": in view, with cards above and below it.
        OrderColumnView *confirmed = screen->board()->columns().at(1);
        QCOMPARE(confirmed->title(), QStringLiteral("Confirmado"));
        // Confirmed orders have ids 2, 7, 12 and so on, so this is order 7. It is a copy, edited
        // below and published later.
        Order order = confirmed->cardList()->orders().at(1);
        OrderCard *card = confirmed->cardList()->cardFor(*order.id);
        // cardFor() gives null for an order without a card in view, so the pointer is tested
        // before use.
        QVERIFY(card && card->isVisible());
        const QList<OrderCard *> before = screen->findChildren<OrderCard *>();

        if (change == QLatin1String("total"))
            order.total = 99.5;
        else if (change == QLatin1String("customer"))
            order.customer.name = QStringLiteral("Maria Aparecida");
        else if (change == QLatin1String("progress"))
            order.statusChangeStartedAt = QDateTime::currentDateTimeUtc();
        else
            order.observation = QStringLiteral("Sem cebola");

        QWidget *top = window.root.get();
        // Taken before the change: the card must stay in place, so a repaint at a shifted position
        // would fall outside this rectangle.
        const QRect cardRect = boardTestRectIn(card, top);
        PaintRecorder recorder(top);
        ordersQueue().replaceOrAppend(order);
        // Widget updates are painted from the event loop, so it must run before the recorded
        // region means anything.
        QTest::qWait(100);

        QCOMPARE(card->order().total, order.total);
        // What a tap opens is the newest record, even of a change the card does not show.
        QCOMPARE(card->currentOrder().observation, order.observation);
        // The same card widgets in the same order: the change may not create, delete or replace a
        // card, not even the one it concerns.
        QCOMPARE(screen->findChildren<OrderCard *>(), before);
        if (change == QLatin1String("hidden")) {
            // A change the card does not show must cause no paint in the window at all. The
            // failure message gives the number of paint events seen.
            QVERIFY2(recorder.painted.isEmpty(), qPrintable(QString::number(recorder.widgets.size())));
            return;
        }
        QVERIFY(!recorder.painted.isEmpty());
        // The count badges of the columns may repaint along with the card. Whatever remains after
        // subtracting these rectangles was painted without need.
        QRegion allowed(cardRect);
        for (OrderColumnView *column : screen->board()->columns())
            allowed += boardTestRectIn(column->countBadge(), top);
        QVERIFY2((recorder.painted - allowed).isEmpty(),
                 qPrintable(QStringLiteral("repintado fora do cartão: %1 widgets").arg(recorder.widgets.size())));
        if (change == QLatin1String("total"))
            QCOMPARE(card->findChild<QLabel *>(QStringLiteral("orderCardTotal"))->text(), QStringLiteral("R$ 99,50"));
        if (change == QLatin1String("customer"))
            QCOMPARE(card->findChild<QLabel *>(QStringLiteral("orderCardCustomer"))->text(), QStringLiteral("Maria Aparecida"));
        if (change == QLatin1String("progress"))
            QVERIFY(card->findChild<QLabel *>(QStringLiteral("orderCardProgress")));
    }

    // A scheduled order leaves "Agendados" on the minute timer once its preparation time passed,
    // with nothing published to the queue.
    void minuteTimerMovesScheduledOrder()
    {
        AppClock::pin(boardTestNow());
        ordersQueue().setValue({boardTestScheduled(1, 10), BoardFixtures::small(2, "confirmed")});
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        QCOMPARE(boardTestColumns(*screen), QStringLiteral("Agendados 1 | Confirmado 1"));
        // 11 minutes make it 19:11, one minute past the order's preparation time of 19:10.
        AppClock::pin(boardTestNow().addSecs(11 * 60));
        // Sixty behaviour seconds, shrunk by the test clock.
        QTRY_COMPARE_WITH_TIMEOUT(boardTestColumns(*screen), QStringLiteral("Confirmado 2"), 5000);
        // Order 1 comes before order 2 in the queue, so it joins "Confirmado" at the top and not
        // at the end.
        QCOMPARE(screen->board()->columns().first()->cardList()->orders().first().id, std::optional<qint64>(1));
    }

    // Only the cards in view are widgets, whatever the column holds; scrolling brings the last
    // order's card and reuses cards instead of piling them up.
    void cardsOnlyInView()
    {
        QList<Order> orders;
        for (int i = 0; i < 600; ++i)
            orders.append(BoardFixtures::small(i + 1, "created"));
        ordersQueue().setValue(orders);
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        OrderCardList *list = screen->board()->columns().first()->cardList();
        const int inView = int(screen->findChildren<OrderCard *>().size());
        // The limit of 20 is far below the 600 orders, so a list that built a card per order would
        // fail here.
        QVERIFY2(inView > 0 && inView < 20, qPrintable(QString::number(inView)));
        QVERIFY(!list->cardFor(600));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(list->cardFor(600));
        // The last card has to end inside the viewport, so the bottom of the scroll range shows it
        // whole.
        QVERIFY(list->cardFor(600)->geometry().bottom() <= list->viewport()->height());
        QVERIFY(!list->cardFor(1));
        // Looser than the first limit, but still low enough to fail if scrolling left the earlier
        // cards behind.
        QVERIFY(screen->findChildren<OrderCard *>().size() < 30);
        // A new order arriving while the operator reads the end of the column leaves the view
        // where it was; it is there one scroll further.
        const int offset = list->verticalScrollBar()->value();
        orders.append(BoardFixtures::small(700, "created"));
        ordersQueue().setValue(orders);
        // The added order makes the column longer, so the old offset is no longer the maximum.
        // That is why the scroll to the new maximum below is needed to reach order 700.
        QCOMPARE(list->verticalScrollBar()->value(), offset);
        QVERIFY(list->cardFor(600));
        QCOMPARE(list->orders().last().id, std::optional<qint64>(700));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(list->cardFor(700));
    }

    // Clicking a card opens the order as it was, titled with its number and marketplace.
    void clickOpensOrder()
    {
        ordersQueue().setValue({BoardFixtures::small(31, "created", R"({"can_change_status":true})")});
        AppWindow window(QSize(1400, 860));
        auto *screen = new OrderScreen(nullptr, false);
        window.navigator->push(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        OrderCard *card = screen->board()->columns().first()->cardList()->cardFor(31);
        QVERIFY(card);
        // The position is relative to the card and lies near its top left, where QTest would
        // otherwise click the centre.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 12));
        // Waits for the dialog to open. The next line calls first(), which must not run on an
        // empty list.
        QTRY_COMPARE(AppDialog::openOn(window.root.get()).size(), 1);
        const QList<QLabel *> labels = AppDialog::openOn(window.root.get()).first()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QStringLiteral("Pedido #31 via Cardápio"); }));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; QtTest
// finds the test slots through that meta-object.
RIDODOR_TEST_MAIN(TestOrdersBoard)
#include "test_orders_board.moc"
