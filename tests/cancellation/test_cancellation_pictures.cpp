/*
 * Exercises how pictures attached to a cancellation dispute are fetched and shown: which requests
 * carry the bearer token, what the image cache decodes or refuses, and how the thumbnails and the
 * full-screen viewer behave. The token rule is checked first as a plain function call, then end to
 * end, by opening the dispute dialog and reading the headers that two local HTTP servers recorded.
 * One server plays the configured iFood address and the other a foreign host. Both start once and
 * are reset before each test, because the tests assert exact request counts. Dialogs run as
 * coroutines, so the widget checks retry until the event loop has caught up.
 */
#include "test_registry.h"
#include "app_window.h"
#include "cancellation_fixtures.h"
#include "cancellation_test_kit.h"
#include "controllers/cancellation_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_dialog.h"
#include "helpers/network_image_cache.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/dialogs/fullscreen_gallery.h"
#include "views/components/network_picture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using HeaderList = QList<NetworkImageCache::Header>;
// Lets the list be held in a QVariant. The macro specialises a Qt template, so it has to stay at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(HeaderList)

namespace {
// Encodes a flat-coloured picture in memory, so no image files are needed. The tests look at its
// dimensions, not its colour.
QByteArray pngBytes(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sets the body and content type and leaves the rest of the response at its defaults.
FakeHttpServer::Response pngAnswer(QSize size)
{
    FakeHttpServer::Response r;
    r.body = pngBytes(size);
    r.contentType = "image/png";
    return r;
}
} // namespace

// Members are built in declaration order, so m_env is in place before either server exists and is
// destroyed after both.
class TestCancellationPictures : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Also serves as the plain picture host in the cache and viewer tests, where no iFood rule is
    // involved.
    FakeHttpServer m_ifood;
    FakeHttpServer m_elsewhere;

private slots:
    void initTestCase()
    {
        // Runs before a window is made. If a check in this function fails, QtTest runs none of the
        // tests.
        AppWindow::prepareOffline();
        QVERIFY(m_ifood.start());
        QVERIFY(m_elsewhere.start());
    }

    // QtTest calls this before each data row as well as each plain test, so counts such as "one
    // request" are not inflated by an earlier row.
    void init()
    {
        m_ifood.reset();
        m_elsewhere.reset();
    }

    void cleanup()
    {
        // Runs even when a check has returned early, so a clock pinned by a failed test does not
        // leak into the next one.
        AppClock::unpin();
        Timing::setScale(0.001);
    }

    // The iFood token only goes where iFood is configured to be.
    void evidenceToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("carriesToken");
        const QString tok = QStringLiteral("tok-1");
        QTest::addRow("iFood's own host") << QStringLiteral("https://merchant-api.ifood.com.br/evidences/a.jpg") << tok << true;
        // QUrl lower-cases the host while parsing, so capitals do not make it a different host.
        QTest::addRow("host in capitals") << QStringLiteral("https://MERCHANT-API.ifood.com.br/x.jpg") << tok << true;
        // Port 443 is what https uses when none is written, so both spellings mean the same place
        // although QUrl::port() answers 443 for one and -1 for the other.
        QTest::addRow("explicit default port") << QStringLiteral("https://merchant-api.ifood.com.br:443/x.jpg") << tok << true;
        QTest::addRow("another host") << QStringLiteral("https://static.ifood-cdn.com.br/a.jpg") << tok << false;
        // Begins with the same text as the real address, so a string prefix test would accept it.
        // The host has to be compared whole.
        QTest::addRow("look-alike host") << QStringLiteral("https://merchant-api.ifood.com.br.evil.example/a.jpg") << tok << false;
        // Everything before the @ is the user part; the host here is evil.example.
        QTest::addRow("user part") << QStringLiteral("https://merchant-api.ifood.com.br@evil.example/a.jpg") << tok << false;
        // Right host, but the token would travel unencrypted.
        QTest::addRow("plain http") << QStringLiteral("http://merchant-api.ifood.com.br/a.jpg") << tok << false;
        QTest::addRow("another port") << QStringLiteral("https://merchant-api.ifood.com.br:8443/a.jpg") << tok << false;
        QTest::addRow("not http") << QStringLiteral("file:///etc/passwd") << tok << false;
        // The address matches, so this row shows that a missing token gives no header at all, not
        // a "Bearer" with nothing after it.
        QTest::addRow("no token stored") << QStringLiteral("https://merchant-api.ifood.com.br/a.jpg") << QString() << false;
    }

    void evidenceToken()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        QFETCH(bool, carriesToken);
        Provider provider;
        // With an empty token the field is not touched, so the row tests a provider as it is when
        // first constructed.
        if (!token.isEmpty())
            provider.token = token;
        const auto headers = CancellationController::evidenceHeaders(QUrl(url), provider,
                                                                     QUrl(QStringLiteral("https://merchant-api.ifood.com.br/")));
        // Comparing the whole list also proves that no second header is added, and it fixes the
        // header name in lower case.
        if (carriesToken)
            QCOMPARE(headers, HeaderList({{QByteArray("authorization"), QByteArray("Bearer tok-1")}}));
        else
            QVERIFY(headers.isEmpty());
    }

    // The size passed to load is a box to fit into, keeping proportions: 800x400 in 100x100 is
    // scaled by the smaller of 100/800 and 100/400, giving 100x50.
    void cacheDecodesAtTheShownSize()
    {
        QTemporaryDir folder;
        NetworkImageCache cache(folder.path() + QStringLiteral("/images"));
        // Group read, other read and other execute must each be off, so other accounts cannot list
        // or read the cached pictures.
        QCOMPARE(QFileInfo(cache.folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
        m_ifood.on("GET", QStringLiteral("/photo.png"), pngAnswer(QSize(800, 400)));
        const QUrl url(m_ifood.url(QStringLiteral("/photo.png")));

        // Filled by reference from the callback; run returns only once the load has finished, so
        // the list is complete when it is read below.
        QList<std::pair<qint64, qint64>> progress;
        const QImage small = TestTasks::run(cache.load(url, QSize(100, 100), {{"authorization", "Bearer x"}},
                                                       [&progress](qint64 r, qint64 t) { progress.append({r, t}); }));
        QCOMPARE(small.size(), QSize(100, 50));
        QVERIFY(!progress.isEmpty());
        // The final report must have received equal to total, otherwise a progress bar would stop
        // short of full.
        QCOMPARE(progress.last().first, progress.last().second);
        QCOMPARE(m_ifood.requests().size(), 1);
        QCOMPARE(m_ifood.requests()[0].header("authorization"), QByteArray("Bearer x"));

        // The same picture at the same size comes from memory; at its own size it is whole.
        QCOMPARE(TestTasks::run(cache.load(url, QSize(100, 100))).size(), QSize(100, 50));
        // Still one request, so the second load did not reach the server.
        QCOMPARE(m_ifood.requests().size(), 1);
        // Without a size the picture comes at its own dimensions. Reusing the reduced copy here
        // would give 100x50.
        QCOMPARE(TestTasks::run(cache.load(url)).size(), QSize(800, 400));
        // A small picture is never blown up.
        m_ifood.on("GET", QStringLiteral("/icon.png"), pngAnswer(QSize(20, 10)));
        // Fitting 20x10 to the box would enlarge it five times to 100x50; it has to stay as it is.
        QCOMPARE(TestTasks::run(cache.load(QUrl(m_ifood.url(QStringLiteral("/icon.png"))), QSize(100, 100))).size(), QSize(20, 10));
    }

    void cacheRefusesWhatIsNotAPicture_data()
    {
        // The second column tells whether the local server should see a request: an unsupported
        // scheme is refused beforehand, while a bad answer can be found out only by asking.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("requested");
        QTest::addRow("file address") << QStringLiteral("file:///etc/hostname") << false;
        QTest::addRow("data address") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << false;
        QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.png") << false;
        QTest::addRow("error status") << QStringLiteral("/missing.png") << true;
        QTest::addRow("not an image") << QStringLiteral("/text.png") << true;
    }

    // Refusals and failures alike come back as a null image, which is what a caller has to test
    // for.
    void cacheRefusesWhatIsNotAPicture()
    {
        QFETCH(QString, url);
        QFETCH(bool, requested);
        QTemporaryDir folder;
        NetworkImageCache cache(folder.path());
        m_ifood.onJson("GET", QStringLiteral("/missing.png"), 404, "{\"message\":\"not found\"}");
        FakeHttpServer::Response text;
        text.body = "hello";
        // The header claims a picture but the body is plain text, so the load must fail on the
        // content, not pass on the declared type.
        text.contentType = "image/png";
        m_ifood.on("GET", QStringLiteral("/text.png"), text);
        // Rows starting with a slash are paths on the local server; the others are used as they
        // stand.
        const QUrl address = url.startsWith(QLatin1Char('/')) ? QUrl(m_ifood.url(url)) : QUrl(url);
        QVERIFY(TestTasks::run(cache.load(address, QSize(50, 50))).isNull());
        QCOMPARE(m_ifood.requests().size(), requested ? 1 : 0);
    }

    // The thumbnails of a dispute ask for their pictures; only the one on iFood's own address
    // carries the connection's token, and an address that is not http is never asked for.
    void evidenceThumbnailsCarryTheTokenOnlyToIfood()
    {
        AppWindow window(QSize(1100, 760));
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        m_ifood.on("GET", QStringLiteral("/ifood/evidences/a.png"), pngAnswer(QSize(300, 200)));
        m_elsewhere.on("GET", QStringLiteral("/b.png"), pngAnswer(QSize(300, 200)));
        CancellationController controller(m_ifood.url(QStringLiteral("/ifood/")));
        DisputeFixture fixture;
        fixture.evidenceUrls = {m_ifood.url(QStringLiteral("/ifood/evidences/a.png")), m_elsewhere.url(QStringLiteral("/b.png")),
                                QStringLiteral("file:///etc/hostname")};
        // Pinned before the dialog is built, so it sees the fixture's time from its first read.
        // cleanup() releases it.
        AppClock::pin(fixture.now);
        // The values go in as parameters, not captures, because a coroutine keeps its parameters
        // in its own frame, while the lambda object is gone once this statement ends.
        auto out = startDialog([](QWidget *r, IfoodHandshakeDispute d, CancellationController *c) -> QCoro::Task<bool> {
            co_await DisputeDialog::open(r, d, DisputeFixture::order(), DisputeFixture::ifoodConnection(), c);
            co_return true;
        }(window.root.get(), fixture.dispute(), &controller));
        DisputeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.root->findChild<DisputeDialog *>()));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("disputeEvidenceHeading"))->text(), QStringLiteral("Evidencias"));
        const auto thumbs = dialog->findChildren<QAbstractButton *>(QStringLiteral("evidenceThumbnail"));
        // The file address gets a thumbnail too, although it can never load.
        QCOMPARE(thumbs.size(), 3);
        QTRY_COMPARE(m_ifood.requests().size(), 1);
        QTRY_COMPARE(m_elsewhere.requests().size(), 1);
        QCOMPARE(m_ifood.requests()[0].header("authorization"), QByteArray("Bearer tok-ifood-31"));
        QVERIFY(!m_elsewhere.requests()[0].headers.contains("authorization"));
        auto *third = thumbs[2]->findChild<NetworkPicture *>();
        // The refusal arrives asynchronously, hence the retry.
        QTRY_VERIFY(third->failed());

        // A thumbnail opens the viewer on all the photos, at that one, with the same rule.
        pressButton(thumbs[1]);
        FullscreenGallery *gallery = nullptr;
        QTRY_VERIFY((gallery = window.root->findChild<FullscreenGallery *>()));
        QCOMPARE(gallery->count(), 3);
        // The index counts from 0 and the title from 1, so the second thumbnail gives 1 and "2 /
        // 3".
        QCOMPARE(gallery->currentIndex(), 1);
        QTRY_COMPARE(gallery->title(), QStringLiteral("2 / 3"));
        gallery->previous();
        QTRY_COMPARE(gallery->title(), QStringLiteral("1 / 3"));
        // A lower bound, since the viewer fetches again what the thumbnail already asked for. The
        // loops below then check the token rule on every request, not just the first.
        QTRY_VERIFY(m_ifood.requests().size() >= 2);
        for (const auto &request : m_ifood.requests())
            QCOMPARE(request.header("authorization"), QByteArray("Bearer tok-ifood-31"));
        for (const auto &request : m_elsewhere.requests())
            QVERIFY(!request.headers.contains("authorization"));
        QTest::keyClick(gallery, Qt::Key_Escape);
        QTRY_VERIFY(!window.root->findChild<FullscreenGallery *>());
        QVERIFY(!out->done); // the dispute is still waiting for its answer
    }

    void viewerPagesAndButtons_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addRow("last of three") << 3 << 2 << QStringLiteral("3 / 3") << true << false;
        QTest::addRow("first of three") << 3 << 0 << QStringLiteral("1 / 3") << false << true;
        QTest::addRow("middle") << 3 << 1 << QStringLiteral("2 / 3") << true << true;
        QTest::addRow("only one") << 1 << 0 << QStringLiteral("1 / 1") << false << false;
        // A start beyond the list is brought back to the last picture: 7 of 2 becomes index 1,
        // shown as "2 / 2".
        QTest::addRow("start past the end") << 2 << 7 << QStringLiteral("2 / 2") << true << false;
    }

    void viewerPagesAndButtons()
    {
        QFETCH(int, pictures);
        QFETCH(int, start);
        QFETCH(QString, title);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        AppWindow window(QSize(1000, 700));
        QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
        m_ifood.on("GET", QStringLiteral("/p.png"), pngAnswer(QSize(1600, 1200)));
        QList<QUrl> urls;
        // The query gives each page its own address while a single registered answer serves them.
        for (int i = 0; i < pictures; ++i)
            urls << QUrl(m_ifood.url(QStringLiteral("/p.png?n=%1").arg(i)));
        auto out = startDialog([](QWidget *r, QList<QUrl> u, int s) -> QCoro::Task<bool> {
            co_await FullscreenGallery::open(r, u, s);
            co_return true;
        }(window.root.get(), urls, start));
        FullscreenGallery *gallery = nullptr;
        QTRY_VERIFY((gallery = window.root->findChild<FullscreenGallery *>()));
        QCOMPARE(gallery->title(), title);
        QCOMPARE(gallery->previousButton()->isVisible(), previous);
        QCOMPARE(gallery->nextButton()->isVisible(), next);
        // Size and position are checked even in rows where a button is hidden, so the layout may
        // not depend on visibility.
        QCOMPARE(gallery->previousButton()->size(), QSize(75, 75));
        QCOMPARE(gallery->previousButton()->x(), 10);
        // QRect::right() is left + width - 1, so a 10 pixel margin in a 1000 pixel window ends at
        // 989.
        QCOMPARE(gallery->nextButton()->geometry().right(), 1000 - 10 - 1);

        // Fitted inside the page first, never past 4 times or under 0.7 times that.
        NetworkPicture *shown = gallery->pictureAt(gallery->currentIndex());
        QTRY_VERIFY(!shown->image().isNull());
        const QRectF fitted = shown->pictureRect();
        QVERIFY(fitted.width() <= shown->width() + 0.5 && fitted.height() <= shown->height() + 0.5);
        // At least one side must fill the page, so a picture that is merely small enough does not
        // pass as fitted.
        QVERIFY(qAbs(fitted.width() - shown->width()) < 1 || qAbs(fitted.height() - shown->height()) < 1);
        // More presses than the limit needs, so the exact comparison holds only if the zoom is
        // clamped. The 20 presses after it must cover the whole way from the maximum to the
        // minimum.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(gallery, Qt::Key_Plus);
        QCOMPARE(shown->zoom(), NetworkPicture::kMaxZoom);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(gallery, Qt::Key_Minus);
        QCOMPARE(shown->zoom(), NetworkPicture::kMinZoom);

        if (next) {
            pressButton(gallery->nextButton());
            QTRY_COMPARE(gallery->title(), QStringLiteral("%1 / %2").arg(gallery->currentIndex() + 1).arg(pictures));
            // The position is a double and is retried until it settles on a whole page: from start
            // 0 of 3 it must reach 1.0, from start 1 it must reach 2.0.
            QTRY_COMPARE(gallery->position(), double(std::min(start, pictures - 1) + 1));
        }
        pressButton(window.root->findChild<QToolButton *>(QStringLiteral("galleryBack")));
        QTRY_VERIFY(out->done);
    }
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp file.
RIDODOR_TEST_MAIN(TestCancellationPictures)
#include "test_cancellation_pictures.moc"
