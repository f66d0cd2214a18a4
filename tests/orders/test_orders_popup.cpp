/*
 * Drives the new-order pop-up through its life: opening on a queued order, redrawing when the
 * queue changes, and closing. Before each test, init fills the shared ordersQueue with orders 501
 * and 7 and builds a fresh AppWindow. openPopup then starts a detached coroutine that awaits
 * NewOrderDialog::open and sets a shared flag afterwards, so the flag tells a test whether the
 * awaiting caller has resumed. Tests poll for the dialog and the flag with QTRY_VERIFY, because
 * both may need turns of the event loop.
 */
#include "test_registry.h"
#include "app_window.h"
#include "board_fixtures.h"
#include "core/run_detached.h"
#include "helpers/app_dialog.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/components/orders/order_view.h"

#include <QLabel>
#include <QTest>

namespace {
// The arguments are taken by value so that they live in the coroutine frame. The flag in
// particular must stay valid even if the test function returns early on a failed check.
QCoro::Task<> popupInto(std::shared_ptr<bool> done, qint64 id, QWidget *root)
{
    co_await NewOrderDialog::open(root, id);
    *done = true;
}
} // namespace

class TestOrdersPopup : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    std::unique_ptr<AppWindow> m_window;

    QWidget *root() const { return m_window->root.get(); }

    // Returns without waiting for the pop-up to close; the flag turns true only once the coroutine
    // has passed its co_await.
    std::shared_ptr<bool> openPopup(qint64 id)
    {
        auto done = std::make_shared<bool>(false);
        runDetached(popupInto(done, id, root()), QStringLiteral("test"));
        return done;
    }

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }

    void init()
    {
        // Filled before any test opens a pop-up, since 501 and 7 are looked up by id.
        ordersQueue().setValue({BoardFixtures::delivery(R"({"status":"created"})"), BoardFixtures::small(7, "confirmed")});
        m_window = std::make_unique<AppWindow>(QSize(1100, 760));
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }

    void cleanup()
    {
        // The window goes first, so emptying the queue below finds none of its widgets still alive
        // to react.
        m_window.reset();
        ordersQueue().setValue({});
    }

    void titledAfterTheOrderAndItsMarketplace()
    {
        const Order order = BoardFixtures::delivery();
        QCOMPARE(NewOrderDialog::titleFor(order), QStringLiteral("Pedido #7321 via IFood"));
        const Order storefront = BoardFixtures::small(3, "created");
        QCOMPARE(NewOrderDialog::titleFor(storefront), QStringLiteral("Pedido #3 via Cardápio"));
    }

    // The pop-up follows the queue: a newer record redraws it, the order leaving closes it, and
    // the awaiting caller resumes only then.
    void followsTheQueueUntilTheOrderLeaves()
    {
        auto done = openPopup(501);
        NewOrderDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<NewOrderDialog *>()));
        QCOMPARE(dialog->orderId(), 501);
        QCOMPARE(AppDialog::openOn(root()).size(), 1);

        // This is a copy, so the new name reaches the pop-up only through replaceOrAppend.
        Order renamed = *ordersQueue().getOrderById(501);
        renamed.customer.name = QStringLiteral("Cliente Renomeado");
        ordersQueue().replaceOrAppend(renamed);
        QCOMPARE(dialog->orderView()->order().customer.name, QStringLiteral("Cliente Renomeado"));
        QVERIFY(!*done);

        // Another order changing leaves it open.
        ordersQueue().setValue({renamed});
        QVERIFY(root()->findChild<NewOrderDialog *>());

        // Order 501 is no longer in the list, which is what ends the pop-up; order 7 staying shows
        // that the queue need not be empty.
        ordersQueue().setValue({BoardFixtures::small(7, "confirmed")});
        QTRY_VERIFY(*done);
        QTRY_VERIFY(AppDialog::openOn(root()).isEmpty());
    }

    // The pop-up takes the width the window gives it, so the two columns show, and carries the
    // marketplace's mark beside its title.
    void wideEnoughForTwoColumnsAndMarked()
    {
        auto done = openPopup(501);
        QTRY_VERIFY(root()->findChild<NewOrderDialog *>());
        const QList<AppDialog *> open = AppDialog::openOn(root());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->card()->width(), OrderView::dialogWidthFor(root()->width()));
        // Integer arithmetic: a root 760 high allows a card of up to 608.
        QVERIFY(open.first()->card()->height() <= root()->height() * 8 / 10);
        auto *view = root()->findChild<OrderView *>();
        QVERIFY(view->isWide());
        auto *data = view->findChild<QWidget *>(QStringLiteral("orderViewData"));
        auto *items = view->findChild<QWidget *>(QStringLiteral("orderViewItems"));
        // Both positions are put in the view's coordinates, so this holds only when the items
        // column starts to the right of the data column's far edge.
        QVERIFY(items->mapTo(view, QPoint()).x() > data->mapTo(view, QPoint()).x() + data->width());
        auto *mark = open.first()->findChild<QLabel *>(QStringLiteral("dialogTitleIcon"));
        QVERIFY(mark);
        QVERIFY(!mark->pixmap().isNull());
        QCOMPARE(mark->accessibleName(), QStringLiteral("IFood"));
        // Closing here lets the coroutine finish while the window still exists, before cleanup
        // destroys it.
        QVERIFY(AppDialogs::closeTopmost(root()));
        QTRY_VERIFY(*done);
    }

    void endsAtOnceForAnOrderNotInTheQueue()
    {
        auto done = openPopup(999);
        QTRY_VERIFY(*done);
        QVERIFY(!root()->findChild<NewOrderDialog *>());
    }

    // Closed by hand (Escape), the caller resumes too.
    void resumesWhenClosedByHand()
    {
        auto done = openPopup(7);
        QTRY_VERIFY(root()->findChild<NewOrderDialog *>());
        QVERIFY(AppDialogs::closeTopmost(root()));
        QTRY_VERIFY(*done);
    }
};

RIDODOR_TEST_MAIN(TestOrdersPopup)
#include "test_orders_popup.moc"
