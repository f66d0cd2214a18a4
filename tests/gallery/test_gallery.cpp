/*
 * Runs the gallery program as a child process, lets it write PNG files into a folder of the test
 * environment, and judges the run by those files. The checks go from coarse to fine: the process
 * ended normally, it printed as many names as there are pictures, named pages exist, two pages
 * scale by 1.5, and no picture is nearly uniform. The later checks read the folder the process
 * fills, so waiting for it has to come first.
 */
#include "test_registry.h"
#include "test_env.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTest>

// The gallery renders every page; a page that failed to build or paint shows up as a missing or
// flat image here.
class TestGallery : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void everyImageIsThereAndNotBlank()
    {
        const QString out = m_env.dataDir() + QStringLiteral("/gallery");
        QProcess gallery;
        // Only the error channel is passed on to the test's own output; standard output stays
        // captured, because its lines are counted below.
        gallery.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gallery.start(QStringLiteral(RIDODOR_GALLERY_BIN), {QStringLiteral("--out"), out});
        // The limit is in milliseconds, so 820000 is 13 minutes 40 seconds. The call also returns
        // false when the program could not be started.
        QVERIFY(gallery.waitForFinished(820000));
        QCOMPARE(gallery.exitStatus(), QProcess::NormalExit);
        QCOMPARE(gallery.exitCode(), 0);

        const QStringList listed = QString::fromUtf8(gallery.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList files = QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        // Only the counts are compared, so a name printed twice for one file fails here as much as
        // a printed file that was not written.
        QCOMPARE(files.size(), listed.size());
        for (const char *expected : {"splash-light.png", "splash-dark.png", "sign-in-light.png", "sign-up-errors-dark.png",
                                     "update-required-downloading-light.png", "patch-failed-dark.png", "controls-light.png",
                                     "dialog-confirm-dark.png", "toasts-light.png", "home-700-light.png", "home-1400-dark.png",
                                     "home-user-menu-light.png", "sign-in-x1.5-light.png", "controls-x1.5-dark.png",
                                     "home-1000-x1.5-light.png", "dialog-confirm-x1.5-light.png",
                                     "printers-three-light.png", "printer-remove-dark.png",
                                     "printer-form-missing-light.png", "receipt-delivery-80mm-1.png", "receipt-takeout-a4-1.png",
                                     "kitchen-delivery-80mm-1.png", "kitchen-scheduled-57mm-1.png",
                                     "dispute-running-light.png", "dispute-expired-dark.png", "dispute-running-x1.5-dark.png",
                                     "alternative-refund-over-light.png", "storefront-cancel-dark.png", "photo-viewer-light.png",
                                     "storefront-banner-forms-light.png", "storefront-banner-forms-dark.png",
                                     "order-alert-button-light.png", "order-alert-button-dark.png",
                                     "orders-page-storefront-paused-dark.png", "balcao-browser-fallback-light.png"})
            QVERIFY2(files.contains(QString::fromLatin1(expected)), expected);

        // The key pages again at the large interface scale: the same window, half as many pixels again.
        for (const auto &[normalName, largeName] : {std::pair{"sign-in-light.png", "sign-in-x1.5-light.png"},
                                                    std::pair{"home-1000-dark.png", "home-1000-x1.5-dark.png"}}) {
            const QImage normal(out + QLatin1Char('/') + QLatin1String(normalName));
            const QImage large(out + QLatin1Char('/') + QLatin1String(largeName));
            QCOMPARE(large.size(), normal.size() * 1.5);
        }

        for (const QString &name : files) {
            const QImage image(out + QLatin1Char('/') + name);
            // A null image has height 0 and would give an empty colour set, so an unreadable file
            // is reported here first.
            QVERIFY2(!image.isNull(), qPrintable(name));
            // A real page has text, edges and shades: far more than a handful of colours.
            QSet<QRgb> colours;
            // Samples every third pixel both ways and stops at 64 colours, well above the 16
            // required, so rich pages finish early.
            for (int y = 0; y < image.height() && colours.size() < 64; y += 3) {
                for (int x = 0; x < image.width() && colours.size() < 64; x += 3)
                    colours.insert(image.pixel(x, y));
            }
            QVERIFY2(colours.size() >= 16, qPrintable(name));
        }
    }
};

// No GUI application is needed: the child process draws, and QImage loads PNG files without one.
RIDODOR_TEST_GUILESS_MAIN(TestGallery)
#include "test_gallery.moc"
