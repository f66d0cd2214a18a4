/*
 * Checks that the provider status badge shows the right label, accessible name and colour for each
 * status in the light and the dark theme, and that a live badge follows changes of either. The
 * table test builds a new badge per row and also renders it to measure the tint of the pill. The
 * theme is shared by the whole process, so cleanup puts it back to light after each test or row.
 */
#include "test_registry.h"
#include "app_window.h"
#include "helpers/app_theme.h"
#include "views/components/providers/provider_status_badge.h"

#include <QImage>
#include <QTest>

// The connection status pill: label, colour of each theme, its tint.
class TestMovingStatusBadge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppWindow::prepareOffline(); }
    void cleanup() { AppTheme::apply(false); }

    void badge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");

        // The rows pair each status with both themes. Pending is the one whose colour is the same
        // in the two.
        QTest::newRow("active, light") << "active" << false << "Ativa" << "#1b873f";
        QTest::newRow("active, dark") << "active" << true << "Ativa" << "#4ade80";
        QTest::newRow("inactive, light") << "inactive" << false << "Inativa" << "#6b6869";
        QTest::newRow("inactive, dark") << "inactive" << true << "Inativa" << "#9a9899";
        QTest::newRow("expired, light") << "expired" << false << "Expirada" << "#c62828";
        QTest::newRow("expired, dark") << "expired" << true << "Expirada" << "#ff6b6b";
        QTest::newRow("pending, light") << "pending" << false << "Pendente" << "#b26a00";
        QTest::newRow("pending, dark") << "pending" << true << "Pendente" << "#b26a00";
    }
    void badge()
    {
        QFETCH(QString, status);
        QFETCH(bool, dark);
        QFETCH(QString, label);
        QFETCH(QString, colour);

        AppTheme::apply(dark);
        ProviderStatusBadge badge(ProviderStatusEnum::fromName(status));
        QCOMPARE(badge.status().label(), label);
        QCOMPARE(badge.accessibleName(), label);
        QCOMPARE(badge.color().name(), colour);

        // A pill tinted with the colour at 12 %, over whatever is behind it.
        badge.resize(badge.sizeHint());
        QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // DrawWindowBackground is left out of the flags, so the white fill stays behind the badge
        // and the blend can be worked out against it.
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor c(colour);
        // Sampled near the right edge at half height, inside the pill but beside the label, so no
        // text colour gets into the reading.
        const QColor tint = image.pixelColor(badge.width() - 3, badge.height() / 2);
        // Blends one channel over white: red 27 of #1b873f gives 255 - 0.12 * 228 = 227.64,
        // rounded to 228. The check allows 3 steps either way.
        const auto over = [](int channel) { return qRound(255 - 0.12 * (255 - channel)); };
        QVERIFY2(qAbs(tint.red() - over(c.red())) <= 3 && qAbs(tint.green() - over(c.green())) <= 3
                     && qAbs(tint.blue() - over(c.blue())) <= 3,
                 qPrintable(tint.name()));
    }

    // The same badge follows a new status and a theme switch.
    void followsStatusAndTheme()
    {
        // Relies on the light theme left by cleanup, since no theme is applied before the first
        // colour check.
        ProviderStatusBadge badge(ProviderStatusEnum::active);
        const int activeWidth = badge.sizeHint().width();
        badge.setStatus(ProviderStatusEnum::expired);
        QCOMPARE(badge.accessibleName(), QStringLiteral("Expirada"));
        // The size hint must be worked out anew for the longer label, or "Expirada" would be held
        // to the width of "Ativa".
        QVERIFY(badge.sizeHint().width() > activeWidth);
        QCOMPARE(badge.color().name(), QStringLiteral("#c62828"));
        AppTheme::apply(true);
        QCOMPARE(badge.color().name(), QStringLiteral("#ff6b6b"));
    }
};

RIDODOR_TEST_MAIN(TestMovingStatusBadge)
#include "test_moving_status_badge.moc"
