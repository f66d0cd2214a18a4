/*
 * Checks the chip that tells the kitchen when to start preparing an order. The wording and urgency
 * are first checked as a pure function of two times, then on the widget, which reads the pinned
 * application clock. Further tests cover hiding without a time, the periodic refresh and the
 * painted pixels. Times are all offsets from one fixed instant, so results don't depend on when
 * the tests run.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "views/components/orders/preparation_countdown_chip.h"

#include <QImage>
#include <QTest>

using Urgency = PreparationCountdownChip::Urgency;
// The macro needs the full type name at global scope; the alias above names the same type, so
// addColumn<Urgency> works.
Q_DECLARE_METATYPE(PreparationCountdownChip::Urgency)

namespace {
const QDateTime &chipNow()
{
    static const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
    return now;
}
} // namespace

class TestOrdersCountdownChip : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // The pinned clock and the timing scale are global and would otherwise carry over into the
        // next test or data row.
        AppClock::unpin();
        Timing::setScale(1);
    }

    void text_data()
    {
        // Positive values lie ahead of the clock, negative ones are already late.
        QTest::addColumn<int>("remainingSecs");
        QTest::addColumn<QString>("expected"); // %1 stands for prepareAt as HH:mm
        QTest::addColumn<Urgency>("urgency");

        // From 0 to 59 s no whole minute is left, so the chip says to start now; 60 s is the first
        // value that counts down.
        QTest::newRow("59 s ahead") << 59 << "Preparar agora" << Urgency::now;
        QTest::newRow("exactly now") << 0 << "Preparar agora" << Urgency::now;
        QTest::newRow("61 s ahead") << 61 << "Preparar às %1 · faltam 1min" << Urgency::ahead;
        QTest::newRow("one whole minute") << 60 << "Preparar às %1 · faltam 1min" << Urgency::ahead;
        QTest::newRow("59 min 59 s ahead") << 3599 << "Preparar às %1 · faltam 59min" << Urgency::ahead;
        QTest::newRow("one hour ahead") << 3600 << "Preparar às %1 · faltam 1h0min" << Urgency::ahead;
        // Spare seconds are dropped: 3930 s is 65 whole minutes, shown as 1h5min. Hours don't roll
        // over into days, so 93720 s below becomes 26h2min.
        QTest::newRow("1h5min ahead") << 3900 + 30 << "Preparar às %1 · faltam 1h5min" << Urgency::ahead;
        QTest::newRow("a day ahead") << 26 * 3600 + 120 << "Preparar às %1 · faltam 26h2min" << Urgency::ahead;
        // Lateness starts with the first second, although it still shows 0min. It is cut to whole
        // minutes as well: 3959 s late gives 1h5min.
        QTest::newRow("1 s late") << -1 << "Preparar agora · atrasado 0min" << Urgency::late;
        QTest::newRow("90 min late") << -5400 << "Preparar agora · atrasado 1h30min" << Urgency::late;
        QTest::newRow("1h5min late") << -3900 - 59 << "Preparar agora · atrasado 1h5min" << Urgency::late;
    }
    void text()
    {
        QFETCH(int, remainingSecs);
        QFETCH(QString, expected);
        QFETCH(Urgency, urgency);

        AppClock::pin(chipNow());
        const QDateTime prepareAt = chipNow().addSecs(remainingSecs);
        // The time is filled in as local time, so the rows hold in any time zone. Rows without the
        // placeholder skip arg(), which would warn about a missing one.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(prepareAt.toLocalTime().toString(QStringLiteral("HH:mm")));

        const auto state = PreparationCountdownChip::stateAt(prepareAt, chipNow());
        QCOMPARE(state.text, expected);
        QCOMPARE(state.urgency, urgency);

        // The widget says the same and names itself with it.
        PreparationCountdownChip chip;
        chip.setPrepareAt(prepareAt);
        QCOMPARE(chip.text(), expected);
        QCOMPARE(chip.accessibleName(), expected);
        QCOMPARE(PreparationCountdownChip::colorOf(urgency).name(),
                 urgency == Urgency::ahead ? QStringLiteral("#b26a00") : QStringLiteral("#c62828"));
    }

    void hiddenWithoutPreparationTime()
    {
        AppClock::pin(chipNow());
        PreparationCountdownChip chip;
        chip.setPrepareAt(std::nullopt);
        QCOMPARE(chip.urgency(), Urgency::none);
        QVERIFY(chip.isHidden());
        chip.setPrepareAt(chipNow().addSecs(600));
        QVERIFY(!chip.isHidden());
        // Clearing the time again checks that a chip already showing goes back to hidden, not just
        // that it starts that way.
        chip.setPrepareAt(std::nullopt);
        QVERIFY(chip.isHidden());
    }

    // The chip moves on by itself every minute: 61 s ahead turns into "Preparar agora".
    void refreshesEveryMinute()
    {
        Timing::setScale(0.001); // a minute lasts 60 ms
        AppClock::pin(chipNow());
        PreparationCountdownChip chip;
        chip.setPrepareAt(chipNow().addSecs(61));
        QCOMPARE(chip.urgency(), Urgency::ahead);
        // With 1 s left the wording changes, but the chip gets no new time: its own refresh has to
        // pick this up while the QTRY macro runs the event loop.
        AppClock::pin(chipNow().addSecs(60));
        QTRY_COMPARE_WITH_TIMEOUT(chip.text(), QStringLiteral("Preparar agora"), 2000);
        // The order was due at 61 s, so the clock is now 5400 s past it.
        AppClock::pin(chipNow().addSecs(61 + 5400));
        QTRY_COMPARE_WITH_TIMEOUT(chip.text(), QStringLiteral("Preparar agora · atrasado 1h30min"), 2000);
    }

    // The pill is tinted with its colour; the text is painted in it.
    void paintsTintedPill()
    {
        AppClock::pin(chipNow());
        PreparationCountdownChip chip;
        chip.setPrepareAt(chipNow().addSecs(-60));
        chip.resize(chip.sizeHint());
        QVERIFY(chip.width() > 100);
        QImage image(chip.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // DrawChildren without the window background leaves the white fill visible under the
        // translucent tint.
        chip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Three pixels from the right edge at half height lies inside the pill and clear of the
        // text. Red works out as 0.12 × 198 + 0.88 × 255 ≈ 248, green and blue as 0.12 × 40 + 0.88
        // × 255 ≈ 229.
        const QColor tint = image.pixelColor(chip.width() - 3, chip.height() / 2);
        // 12 % of #C62828 over white.
        QVERIFY2(qAbs(tint.red() - 248) <= 3 && qAbs(tint.green() - 229) <= 3 && qAbs(tint.blue() - 229) <= 3,
                 qPrintable(tint.name()));
    }
};

RIDODOR_TEST_MAIN(TestOrdersCountdownChip)
#include "test_orders_countdown_chip.moc"
