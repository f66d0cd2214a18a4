// The bell that says how new orders are announced: its three states from the two settings, the
// menu that switches them (and stays open), what reaches the store, and its animations.
#include "test_registry.h"
#include "app_window.h"
#include "helpers/app_colors.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/orders/order_alert_button.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Drives the alert bell through its two settings, orderPopup and soundEnabled, and checks the
// state, tooltip, colours, menu entries and animations that follow. Each test writes the shared
// settings() value first and then builds a button, so the bell starts from a known state. A switch
// made by mouse, keyboard or QAction is followed until settingSaved fires, and the mouse test then
// compares the live settings with what storage holds. The metatype declaration lets the state enum
// travel as a column of the data tables.
Q_DECLARE_METATYPE(OrderAlertButton::EstadoDoAviso)

namespace {
// Only the two alert fields are set; the rest keep the defaults of Setting, so rows differ in
// nothing else.
Setting alertSetting(bool popup, bool sound)
{
    Setting s;
    s.orderPopup = popup;
    s.soundEnabled = sound;
    return s;
}

// What the store holds under "setting", read back from the storage itself.
std::optional<Setting> storedSetting()
{
    // The read is a task, run to its end here. A missing key comes back as nullopt, which lets a
    // test tell "nothing was saved" from "defaults were saved".
    const auto json = TestTasks::run(LocalStorage::instance().readJson(QStringLiteral("setting")));
    return json ? std::optional<Setting>(Setting::fromJson(*json)) : std::nullopt;
}
} // namespace

class TestOrdersAlertButton : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    // settings() is shared by the whole process, so it goes back to defaults after each data row;
    // otherwise one row's choice would leak into the next.
    void cleanup() { settings().setValue(Setting{}); }

    void states_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<OrderAlertButton::EstadoDoAviso>("estado");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        using E = OrderAlertButton::EstadoDoAviso;
        QTest::newRow("pop-up and sound") << true << true << E::completo << "Pedido novo abre na tela e toca o som"
                                          << QColor("#6B6869") << QColor("#9A9899");
        QTest::newRow("pop-up without sound") << true << false << E::semSom
                                              << "Som desativado — o pedido abre na tela, mas em silêncio"
                                              << QColor("#A05F00") << QColor("#FFB74D");
        // The pop-up setting decides first: with it off, the stored sound setting makes no
        // difference and the state is mudo, as in the row below.
        QTest::newRow("no pop-up, sound setting on") << false << true << E::mudo
                                                     << "Pedido novo não abre nem toca — você só o verá na fila"
                                                     << QColor("#C62828") << QColor("#FF6B6B");
        QTest::newRow("neither") << false << false << E::mudo << "Pedido novo não abre nem toca — você só o verá na fila"
                                 << QColor("#C62828") << QColor("#FF6B6B");
    }
    void states()
    {
        QFETCH(bool, popup);
        QFETCH(bool, sound);
        QFETCH(OrderAlertButton::EstadoDoAviso, estado);
        QFETCH(QString, tooltip);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        settings().setValue(alertSetting(popup, sound));
        QWidget host;
        // White has equal red and green, so any reddish cast found in the grabbed picture must
        // come from the button.
        host.setStyleSheet(QStringLiteral("background: white;"));
        auto *button = new OrderAlertButton(&host);
        host.show();
        QCOMPARE(button->estado(), estado);
        QCOMPARE(button->toolTip(), tooltip);
        QCOMPARE(OrderAlertButton::colorFor(estado, false), light);
        QCOMPARE(OrderAlertButton::colorFor(estado, true), dark);
        QVERIFY(!button->accessibleName().isEmpty());
        QCOMPARE(button->popupAction()->isChecked(), popup);
        // The entry shows the effective sound, not the stored one: with pop-up off and sound on,
        // soundEnabled is true but the entry is unchecked.
        QCOMPARE(button->soundAction()->isChecked(), popup && sound);
        // Without the pop-up the sound entry is greyed out.
        QCOMPARE(button->soundAction()->isEnabled(), popup);
        // Only the muted bell sits on a tinted circle (the state colour at 12 %).
        const QImage image = button->grab().toImage();
        // The point is given as fractions of the image because a grab is in device pixels, whose
        // number changes with the screen scale.
        const QColor corner = image.pixelColor(image.width() / 2, qRound(image.height() * 0.1));
        // For #C62828 at 12 % over white, red is about 248 and green about 229, a gap of 19; plain
        // white gives 0. The margin of 10 separates the two.
        const bool tinted = corner.red() > corner.green() + 10;
        QCOMPARE(tinted, estado == OrderAlertButton::EstadoDoAviso::mudo);
    }

    void toggles_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("popupAfter");
        QTest::addColumn<bool>("soundAfter");
        QTest::addColumn<bool>("changes");
        // Turning the pop-up off leaves soundEnabled true, so the next row can turn it on again
        // and get the sound back with it.
        QTest::newRow("pop-up off") << true << true << "orderAlertPopup" << false << true << true;
        QTest::newRow("pop-up on again") << false << true << "orderAlertPopup" << true << true << true;
        QTest::newRow("sound off") << true << true << "orderAlertSound" << true << false << true;
        QTest::newRow("sound on") << true << false << "orderAlertSound" << true << true << true;
        QTest::newRow("sound while the pop-up is off does nothing") << false << false << "orderAlertSound" << false << false << false;
    }
    void toggles()
    {
        QFETCH(bool, popup);
        QFETCH(bool, sound);
        QFETCH(QString, entry);
        QFETCH(bool, popupAfter);
        QFETCH(bool, soundAfter);
        QFETCH(bool, changes);
        // Storage must start empty: the row that changes nothing later expects storedSetting() to
        // be nullopt, and a value left by an earlier row would break that.
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("setting")));
        settings().setValue(alertSetting(popup, sound));
        AppWindow window;
        auto *button = new OrderAlertButton(window.root.get());
        button->show();
        // The spy is attached before the click so that a quick save cannot be missed.
        QSignalSpy saved(button, &OrderAlertButton::settingSaved);
        QMenu *menu = button->openMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction *action = menu->findChild<QAction *>(entry);
        QVERIFY(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // The menu stays open and shows the change in place.
        QVERIFY(menu->isVisible());
        if (changes) {
            // Checked before the wait below, which runs the event loop and could let the short
            // swing finish.
            QVERIFY(button->isSwinging());
            QTRY_VERIFY_WITH_TIMEOUT(saved.count() > 0, 5000);
            const auto stored = storedSetting();
            QVERIFY(stored);
            QCOMPARE(stored->orderPopup, popupAfter);
            QCOMPARE(stored->soundEnabled, soundAfter);
        } else {
            QVERIFY(!button->isSwinging());
            // wait() returns false on timeout, so this gives an unwanted save 200 ms to show up.
            QVERIFY(!saved.wait(200));
            QVERIFY(!storedSetting());
        }
        QCOMPARE(settings().value().orderPopup, popupAfter);
        QCOMPARE(settings().value().soundEnabled, soundAfter);
        QCOMPARE(button->estado(), OrderAlertButton::estadoFor(alertSetting(popupAfter, soundAfter)));
        QCOMPARE(button->popupAction()->isChecked(), popupAfter);
        QCOMPARE(button->soundAction()->isChecked(), popupAfter && soundAfter);
        QCOMPARE(button->soundAction()->isEnabled(), popupAfter);
        menu->close();
    }

    // The bell swings for 450 ms and comes to rest upright; the icon cross-fades on a change of
    // state and not otherwise.
    void animations()
    {
        settings().setValue(alertSetting(true, true));
        AppWindow window;
        auto *button = new OrderAlertButton(window.root.get());
        button->show();
        QSignalSpy saved(button, &OrderAlertButton::settingSaved);
        QElapsedTimer clock;
        clock.start();
        button->soundAction()->trigger();
        QVERIFY(button->isSwinging());
        QVERIFY(button->isCrossFading());
        bool tilted = false;
        // qWait runs the event loop, which moves the animation on; the 3000 ms limit keeps a swing
        // that never ends from hanging the test.
        while (button->isSwinging() && clock.elapsed() < 3000) {
            tilted = tilted || std::abs(button->currentAngle()) > 0.02;
            QTest::qWait(10);
        }
        QVERIFY(tilted);
        QVERIFY(!button->isSwinging());
        // The clock started before the trigger, so it can't read less than a full swing.
        QVERIFY(clock.elapsed() >= OrderAlertButton::kSwingMs);
        QCOMPARE(button->currentAngle(), 0.0);
        QVERIFY(!button->isCrossFading());
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() > 0, 5000);
        // The same state again (a store reload): no cross-fade.
        settings().setValue(settings().value());
        QVERIFY(!button->isCrossFading());
    }

    // The rows fit 0.25 * sin(4πv) * (1 - v), two full swings that shrink evenly to nothing. At v
    // = 0.875 the sine is -1 and 0.125 of the width is left, giving -0.03125.
    void swingDiesOut_data()
    {
        QTest::addColumn<qreal>("v");
        QTest::addColumn<qreal>("angle");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("first peak") << 0.125 << 0.25 * 0.875;
        QTest::newRow("upright half way") << 0.5 << 0.0;
        QTest::newRow("last trough") << 0.875 << -0.25 * 0.125;
        QTest::newRow("rest") << 1.0 << 0.0;
    }
    void swingDiesOut()
    {
        QFETCH(qreal, v);
        QFETCH(qreal, angle);
        // An absolute tolerance is used because a relative one is useless around zero, where a
        // sine may leave a tiny remainder.
        QVERIFY2(std::abs(OrderAlertButton::swingAngle(v) - angle) < 1e-9, qPrintable(QString::number(OrderAlertButton::swingAngle(v))));
    }

    // Keyboard: Space on the bell opens the menu; Enter switches the entry under focus and the
    // menu stays; Escape closes it.
    void keyboardPath()
    {
        settings().setValue(alertSetting(true, true));
        AppWindow window;
        QVERIFY(window.activate());
        auto *button = new OrderAlertButton(window.root.get());
        button->show();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = button->menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Choosing the entry directly keeps the test independent of which one has focus when the
        // menu opens.
        menu->setActiveAction(button->soundAction());
        QSignalSpy saved(button, &OrderAlertButton::settingSaved);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() > 0, 5000);
        QVERIFY(menu->isVisible());
        // Both settings began on, so switching the sound off must give semSom.
        QCOMPARE(button->estado(), OrderAlertButton::EstadoDoAviso::semSom);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
};

RIDODOR_TEST_MAIN(TestOrdersAlertButton)
#include "test_orders_alert_button.moc"
