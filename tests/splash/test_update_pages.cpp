/*
 * Drives the forced-update and patch-update screens against a local fake HTTP server, with
 * installers and patches signed by a key pair made at start-up. The public half goes to
 * FileDownload once, and a recording lambda takes the launcher's place, so no installer is
 * started. A downloading test scripts the server's replies, points the settings or a PatchUpdater
 * at them, runs the task to its end, then checks the widgets, the recorded path and what is left
 * on disk. Server, settings and recorded path are shared between tests, so a test resets what it
 * relies on first.
 */
#include "test_registry.h"
#include "core/signature_verifier.h"
#include "app_window.h"
#include "fake_http_server.h"
#include "helpers/app_theme.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/setting_repository.h"
#include "run_task.h"
#include "core/app_paths.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "services/file_download.h"
#include "services/patch_updater.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/splash/patch_update_screen.h"
#include "views/screens/splash/update_required_screen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <sys/stat.h>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <sodium.h>

namespace {
// Raw libsodium signing keys, 32 and 64 bytes. The public one becomes hex just where it is given
// to FileDownload.
struct Keys {
    QByteArray publicKey;
    QByteArray secretKey;
};

// Needs sodium_init() to have succeeded, so initTestCase() calls it after that check.
Keys makeKeys()
{
    Keys k;
    // Both buffers need their full size up front: libsodium writes through bare pointers and
    // cannot grow a QByteArray.
    k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                        reinterpret_cast<unsigned char *>(k.secretKey.data()));
    return k;
}

// Gives a detached signature: 64 bytes without the message. Signing is deterministic, so the same
// data and key give the same bytes again, which patchIsDownloadedAndChecked() uses for its
// comparison.
QByteArray sign(const QByteArray &data, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, 0);
    // The null pointer declines the length output; a detached signature has a fixed size, already
    // allocated above.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// Starts from a fresh Setting, so an address from an earlier test is not carried over. An empty
// argument leaves that address at its default instead of storing a QUrl made from nothing.
void useSettings(const QString &installer, const QString &update)
{
    Setting s;
    s.updateAvailable = true;
    if (!installer.isEmpty())
        s.installerUrl = QUrl(installer);
    if (!update.isEmpty())
        s.updateUrl = QUrl(update);
    settings().setValue(s);
}

// Uses lstat, so a link would be reported as itself and not as the file behind it. The -1 for a
// path that cannot be read equals no real mode, so comparing it with 0600 or 0700 fails.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Keeps the setuid, setgid and sticky bits besides the nine permission bits: a folder with
    // mode 02700 would not pass for 0700.
    return int(st.st_mode & 07777);
}

// The download folders left in the data folder.
QStringList downloadFolders()
{
    return QDir(AppPaths::dataFolder()).entryList({QStringLiteral("download-*")}, QDir::Dirs | QDir::Hidden);
}

// Asks isHidden() and not isVisible(), because these pages are never shown: with an unshown
// parent, isVisible() is false for all children. False here means either a hidden widget or no
// widget of that name.
bool shown(QWidget *root, const char *name)
{
    auto *w = root->findChild<QWidget *>(QString::fromLatin1(name));
    return w && !w->isHidden();
}
} // namespace

class TestUpdatePages : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Must stay the pair whose public half FileDownload was given, or correctly signed downloads
    // would be refused.
    Keys m_keys;
    // Path last given to the launcher. It outlives a test, so tests that look at it clear it
    // first; empty then means that nothing was handed over.
    QString m_launched;

private slots:
    void initTestCase()
    {
        // sodium_init() returns 1 when the library is already initialised, which is fine too; a
        // negative value is the failure.
        QVERIFY(sodium_init() >= 0);
        QVERIFY(m_server.start());
        m_keys = makeKeys();
        FileDownload::setUpdateKeyForTesting(QString::fromLatin1(m_keys.publicKey.toHex()));
        AppTheme::loadFonts();
        AppTheme::apply(false);
        // Returning true tells the screen that the launch worked, so the flow runs on as after a
        // real start.
        UpdateRequiredScreen::setLauncherForTesting([this](const QString &path) {
            m_launched = path;
            return true;
        });
    }

    void signatureFormats_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("raw") << 0;
        QTest::newRow("hex") << 1;
        QTest::newRow("base64") << 2;
    }
    // The parser is not told which form it gets: 64 raw bytes, 128 hex digits or 88 base64
    // characters must all come out as the same usable signature.
    void signatureFormats()
    {
        QFETCH(int, form);
        const QByteArray data = "instalador";
        QByteArray sig = sign(data, m_keys.secretKey);
        // The line break stands for a signature saved as a text file; it must not spoil the hex.
        if (form == 1)
            sig = sig.toHex() + "\n";
        if (form == 2)
            sig = sig.toBase64();
        const auto parsed = SignatureVerifier::parseSignature(sig);
        QVERIFY(parsed);
        QVERIFY(SignatureVerifier::verify(data, *parsed, m_keys.publicKey));
        // One extra byte in the data must be enough to make the same signature fail.
        QVERIFY(!SignatureVerifier::verify("instalador!", *parsed, m_keys.publicKey));
        QVERIFY(!SignatureVerifier::parsePublicKey(QStringLiteral("abc")));
    }

    // Whoever can set the environment must not choose which installers run.
    void installerKeyIgnoresTheEnvironment()
    {
        const QString built = BuildSettings::updatePublicKey();
        // 64 times "a" is well-formed hex for a 32-byte key, so the value is ignored for where it
        // comes from and not for being malformed.
        ScopedEnv key("RIDODOR_UPDATE_PUBLIC_KEY", QByteArray(64, 'a'));
        QCOMPARE(BuildSettings::updatePublicKey(), built);
    }

    void buttonsFollowTheSettings_data()
    {
        QTest::addColumn<QString>("installer");
        QTest::addColumn<bool>("install");
        QTest::addColumn<bool>("open");
        QTest::newRow("installer offered") << "https://ridodor.example/setup.deb" << true << false;
        QTest::newRow("only the address") << "" << false << true;
    }
    // Both rows set the page address, so the first one also shows that an installer address takes
    // precedence: the install button replaces the one that opens the page.
    void buttonsFollowTheSettings()
    {
        QFETCH(QString, installer);
        QFETCH(bool, install);
        QFETCH(bool, open);
        useSettings(installer, QStringLiteral("https://ridodor.example/baixar"));
        UpdateRequiredScreen page;
        QCOMPARE(shown(&page, "updateInstall"), install);
        QCOMPARE(shown(&page, "updateOpen"), open);
        QVERIFY(!shown(&page, "updateProgress"));
    }

    void verifiedInstallerIsHandedOver()
    {
        const QByteArray installer(300000, 'x');
        m_server.reset();
        m_server.on("GET", QStringLiteral("/dl/ridodor-setup.deb"), FakeHttpServer::Response{200, installer, "application/octet-stream"});
        // The signature is fetched from the installer's address plus ".sig". It is hex here, while
        // the patch test below serves raw bytes.
        m_server.on("GET", QStringLiteral("/dl/ridodor-setup.deb.sig"),
                    FakeHttpServer::Response{200, sign(installer, m_keys.secretKey).toHex(), "text/plain"});
        useSettings(m_server.url(QStringLiteral("/dl/ridodor-setup.deb")), QString());
        m_launched.clear();
        UpdateRequiredScreen page;
        TestTasks::run(page.downloadAndInstall());
        // Checked first, so that a failed download prints its own message and not just a mismatch
        // of paths.
        QVERIFY2(page.errorText().isEmpty(), qPrintable(page.errorText()));
        // A private folder of its own inside the private data folder, never a guessable name in /tmp.
        const QFileInfo launched(m_launched);
        QCOMPARE(launched.fileName(), QStringLiteral("ridodor-setup.deb"));
        // Going up twice from data/folder/ridodor-setup.deb must end at the data folder, so the
        // private folder lies directly inside it.
        QCOMPARE(QFileInfo(launched.absolutePath()).absolutePath(), QDir::cleanPath(AppPaths::dataFolder()));
        QCOMPARE(modeOf(launched.absolutePath()), 0700);
        QCOMPARE(modeOf(AppPaths::dataFolder()), 0700);
        QCOMPARE(modeOf(m_launched), 0600);
        // The installer has to outlive the page, so its path is stored. The cleanup below is given
        // no path, and must remove both the file and the folder around it.
        QCOMPARE(TestTasks::run(LocalStorage::instance().read(QStringLiteral("pending_installer_path"))),
                 std::optional<QString>(m_launched));
        TestTasks::run(SettingRepository::cleanupPendingInstaller());
        QVERIFY(!QFile::exists(m_launched));
        QVERIFY(downloadFolders().isEmpty());
    }

    // Whatever already stands at the target, a file or a link to one, is refused and left alone.
    void downloadNeverWritesThroughWhatIsThere_data()
    {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("file") << false;
        QTest::newRow("link") << true;
    }
    void downloadNeverWritesThroughWhatIsThere()
    {
        QFETCH(bool, asLink);
        m_server.reset();
        m_server.on("GET", QStringLiteral("/dl/x.bin"), FakeHttpServer::Response{200, "baixado", "application/octet-stream"});
        const QString folder = m_env.dataDir() + QStringLiteral("/planted");
        QVERIFY(QDir().mkpath(folder));
        const QString victim = folder + QStringLiteral("/victim.txt");
        {
            // The block closes the file, so "original" is on disk before the download looks at the
            // path. Opening for writing also truncates what the previous row left.
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("original");
        }
        QString target = victim;
        if (asLink) {
            target = folder + QStringLiteral("/link.bin");
            // QFile::link() fails when the name is already taken, so a leftover link has to go
            // first.
            QFile::remove(target);
            QVERIFY(QFile::link(victim, target));
        }
        FileDownload download;
        QVERIFY_THROWS_EXCEPTION(LocalError, TestTasks::run(download.toFile(QUrl(m_server.url(QStringLiteral("/dl/x.bin"))), target)));
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("original"));
        // The target is refused before anything is asked of the server, not after the data has
        // arrived.
        QVERIFY(m_server.requests().isEmpty());
    }

    // A link that stops sending mid-way ends in the download error instead of waiting for ever.
    void stalledDownloadTimesOut()
    {
        m_server.reset();
        m_server.on("GET", QStringLiteral("/dl/slow.deb"), FakeHttpServer::Response{200, {}, {}, true});
        useSettings(m_server.url(QStringLiteral("/dl/slow.deb")), QString());
        // Has to be in place before the download starts; 300 ms keeps the wait short.
        ScopedEnv timeout("RIDODOR_HTTP_TIMEOUT_MS", "300");
        m_launched.clear();
        UpdateRequiredScreen page;
        TestTasks::run(page.downloadAndInstall(), 10000);
        QVERIFY(m_launched.isEmpty());
        // A timeout reaches the user with the same prefix as a bad signature, through the page and
        // not as an exception.
        QVERIFY(page.errorText().startsWith(QStringLiteral("Erro ao baixar atualização: ")));
        QVERIFY(downloadFolders().isEmpty());
    }

    void badInstallerIsDeletedAndReported_data()
    {
        QTest::addColumn<int>("signatureStatus");
        QTest::addColumn<QByteArray>("signature");
        // 128 hex digits decode to 64 bytes, so this signature has the right form and fails in the
        // verification itself, not in the parsing.
        QTest::newRow("wrong signature") << 200 << QByteArray(128, 'a');
        QTest::newRow("no signature") << 404 << QByteArray();
    }
    void badInstallerIsDeletedAndReported()
    {
        QFETCH(int, signatureStatus);
        QFETCH(QByteArray, signature);
        m_server.reset();
        m_server.on("GET", QStringLiteral("/dl/evil.deb"), FakeHttpServer::Response{200, "malware", "application/octet-stream"});
        m_server.on("GET", QStringLiteral("/dl/evil.deb.sig"), FakeHttpServer::Response{signatureStatus, signature, "text/plain"});
        useSettings(m_server.url(QStringLiteral("/dl/evil.deb")), QString());
        m_launched.clear();
        UpdateRequiredScreen page;
        TestTasks::run(page.downloadAndInstall());
        QVERIFY(m_launched.isEmpty());
        QVERIFY(downloadFolders().isEmpty());
        QVERIFY(page.errorText().startsWith(QStringLiteral("Erro ao baixar atualização: ")));
        // After a failure the page must be usable again: no longer downloading, with the install
        // button back beside the error.
        QVERIFY(!page.downloading());
        QVERIFY(shown(&page, "updateInstall"));
        QVERIFY(shown(&page, "updateError"));
    }

    void patchRetriesThenShowsTheError()
    {
        m_server.reset();
        m_server.onJson("GET", "/patch.json", 500, "{}");
        PatchUpdateScreen page(nullptr, std::make_unique<PatchUpdater>(m_server.url(QStringLiteral("/patch.json"))), false);
        TestTasks::run(page.runUpdate());
        QCOMPARE(page.attempts(), PatchUpdateScreen::kMaxAttempts);
        // One request per attempt: a manifest that fails ends the attempt there.
        QCOMPARE(m_server.requests().size(), PatchUpdateScreen::kMaxAttempts);
        QVERIFY(!page.updating());
        QVERIFY(!page.done());
        QVERIFY(shown(&page, "patchRetry"));

        // "Tentar novamente" starts over with a fresh count; this time there is no newer patch.
        m_server.reset();
        m_server.onJson("GET", "/patch.json", 200, R"({"version":"0.1.0","patch":1,"url":"http:\/\/x\/p"})");
        page.findChild<CustomButton *>(QStringLiteral("patchRetry"))->click();
        // The click gives no task to run to its end, so the result is polled for.
        QTRY_VERIFY(page.done());
        // The count is of failed attempts: a run that succeeds at once leaves it at 0.
        QCOMPARE(page.attempts(), 0);
        QVERIFY(!shown(&page, "patchRetry"));
    }

    // After the third failure the store is not locked out: it goes on with the installed version
    // (the sign-in page here, nobody signed in) unless the patch says it must be installed.
    void patchThatCannotBeHad_data()
    {
        QTest::addColumn<bool>("manifestAnswers");
        QTest::addColumn<bool>("mandatory");
        QTest::newRow("patch source down") << false << false;
        QTest::newRow("patch file missing") << true << false;
        QTest::newRow("mandatory patch file missing") << true << true;
    }
    void patchThatCannotBeHad()
    {
        QFETCH(bool, manifestAnswers);
        QFETCH(bool, mandatory);
        m_server.reset();
        if (manifestAnswers) {
            // Uses the build's own version with patch 7, so the manifest counts as an update for
            // this build. The flag goes in without quotes, as a JSON boolean.
            m_server.onJson("GET", "/patch.json", 200,
                            QStringLiteral(R"({"version":"%1","patch":7,"url":"%2","mandatory":%3})")
                                .arg(BuildSettings::version(), m_server.url(QStringLiteral("/p7.bin")),
                                     mandatory ? QStringLiteral("true") : QStringLiteral("false"))
                                .toUtf8());
            // With the manifest answering and the file missing, the attempts fail at the download
            // and not at the status check.
            m_server.on("GET", QStringLiteral("/p7.bin"), FakeHttpServer::Response{404, "", "text/plain"});
        } else {
            m_server.onJson("GET", "/patch.json", 500, "{}");
        }
        AppWindow window;
        auto *page = new PatchUpdateScreen(nullptr, std::make_unique<PatchUpdater>(m_server.url(QStringLiteral("/patch.json"))), false);
        window.navigator->replaceAll(page);
        QPointer<PatchUpdateScreen> alive(page);
        TestTasks::run(page->runUpdate());
        QCOMPARE(page->attempts(), PatchUpdateScreen::kMaxAttempts);
        QVERIFY(shown(page, "patchRetry"));
        // When the source is down, no manifest was read that could call the patch mandatory, so
        // going on is offered there too.
        QCOMPARE(shown(page, "patchContinue"), !mandatory);
        if (mandatory)
            return;
        page->findChild<CustomButton *>(QStringLiteral("patchContinue"))->click();
        QTRY_VERIFY(qobject_cast<LoginPage *>(window.currentPage()));
        // Nothing was recorded as skipped: the next start asks for the patch again.
        if (manifestAnswers) {
            // A new updater, as at the next start, knows nothing of the earlier attempts except
            // what was stored. The row without a manifest is left out, as it has no status to
            // give.
            PatchUpdater later(m_server.url(QStringLiteral("/patch.json")));
            QCOMPARE(TestTasks::run(later.checkStatus()), PatchUpdater::Status::outdated);
        }
    }

    void patchIsDownloadedAndChecked()
    {
        const QByteArray patch = "novo código";
        m_server.reset();
        m_server.onJson("GET", "/patch.json", 200,
                        QStringLiteral(R"({"version":"1.0.0","patch":2,"url":"%1"})").arg(m_server.url(QStringLiteral("/p2.bin"))).toUtf8());
        m_server.on("GET", QStringLiteral("/p2.bin"), FakeHttpServer::Response{200, patch, "application/octet-stream"});
        m_server.on("GET", QStringLiteral("/p2.bin.sig"), FakeHttpServer::Response{200, sign(patch, m_keys.secretKey), "application/octet-stream"});
        PatchUpdater updater(m_server.url(QStringLiteral("/patch.json")));
        // The same manifest is asked about before and after the install: patch 2 is outdated at
        // first and up to date once installedPatch() is 2.
        QCOMPARE(TestTasks::run(updater.checkStatus()), PatchUpdater::Status::outdated);
        TestTasks::run(updater.downloadAndInstall());
        QCOMPARE(updater.installedPatch(), 2);
        QCOMPARE(modeOf(updater.patchesFolder()), 0700);
        QCOMPARE(modeOf(updater.patchesFolder() + QStringLiteral("/patch-2.bin")), 0600);
        // Its signature stays beside it, for the check at every load.
        QFile signature(updater.patchesFolder() + QStringLiteral("/patch-2.bin.sig"));
        QVERIFY(signature.open(QIODevice::ReadOnly));
        QCOMPARE(signature.readAll(), sign(patch, m_keys.secretKey));
        QVERIFY(downloadFolders().isEmpty());
        QCOMPARE(TestTasks::run(updater.checkStatus()), PatchUpdater::Status::upToDate);
        QCOMPARE(TestTasks::run(PatchUpdater(QStringLiteral("")).checkStatus()), PatchUpdater::Status::upToDate);
    }
};

RIDODOR_TEST_MAIN(TestUpdatePages)
#include "test_update_pages.moc"
