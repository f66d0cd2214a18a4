/*
 * Runs the start-up checks of SplashController against a fake backend and checks which screen they
 * lead to: sign-in, home, required update or patch. The run loads stored data, asks for the
 * settings, verifies a stored sign-in and then looks at the patch manifest. Storage and server
 * answers have to be prepared before runSplash(), which builds a new controller and turns its
 * signal into a return value. User, settings, printers and local storage are shared by the
 * process, so tests clear what they depend on.
 */
#include "test_registry.h"
#include "controllers/splash_controller.h"
#include "core/app_paths.h"
#include "core/run_detached.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "printing/impressoras.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "test_env.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWidget>
#include <cerrno>
#include <QTimer>
#include <QTest>

namespace {
// Serves as the stored user and, wrapped in data, as the verify answer, so both carry the token
// that the authorization check expects.
const char *kUser = R"({"id":1,"name":"Ana","email":"a@b.c","role":"user","api_token":"tok"})";
}

class TestSplash : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

    // Memory is cleared along with storage, so that a user or settings from the previous run
    // cannot pass for something this start loaded. The stored settings go in both cases; printers
    // are not touched.
    void storeUser(bool present)
    {
        currentUser().setValue(nullptr);
        settings().setValue(Setting{});
        if (present)
            TestTasks::run(LocalStorage::instance().write(QStringLiteral("user"), QString::fromUtf8(kUser)));
        else
            TestTasks::run(LocalStorage::instance().remove(QStringLiteral("user")));
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("setting")));
    }

    SplashController::Target runSplash()
    {
        SplashController controller;
        // The manifest is asked of the same fake server, so its request shows up in the same list
        // as the backend calls.
        controller.setPatchUpdater(std::make_unique<PatchUpdater>(m_server.url(QStringLiteral("/patch.json"))));
        QSignalSpy spy(&controller, &SplashController::nextScreenReady);
        TestTasks::run(controller.initAppData());
        // Zero signals would mean that the run ended undecided, two that it chose twice. It throws
        // because QVERIFY leaves with a bare return, which a function returning a Target cannot
        // do.
        if (spy.count() != 1)
            throw std::runtime_error("no next screen");
        return spy.first().first().value<SplashController::Target>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
    }

    void decisions_data()
    {
        QTest::addColumn<bool>("storedUser");
        QTest::addColumn<QByteArray>("settingsBody");
        QTest::addColumn<int>("verifyStatus");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("userKept");
        const QByteArray plain = R"({"update_available":false})";
        const QByteArray newPatch = R"({"version":"1.0.0","patch":4,"url":"http:\/\/127.0.0.1:1\/p.bin"})";
        const QByteArray otherVersion = R"({"version":"0.9.0","patch":4,"url":"http:\/\/127.0.0.1:1\/p.bin"})";
        using T = SplashController::Target;
        QTest::newRow("nobody signed in") << false << plain << 200 << QByteArray() << int(T::login) << false;
        QTest::newRow("valid sign-in") << true << plain << 200 << QByteArray() << int(T::home) << true;
        // A 401 is a real refusal: the user goes from memory and from storage, so the next start
        // finds nobody.
        QTest::newRow("refused sign-in") << true << plain << 401 << QByteArray() << int(T::login) << false;
        // The sign-in is still verified and kept, although the update screen comes before home.
        QTest::newRow("update wins over home")
            << true << QByteArray(R"({"update_available":true,"update_url":"https:\/\/ridodor.example\/baixar"})") << 200
            << QByteArray() << int(T::updateRequired) << true;
        // Without an address there is nowhere to send the person, so the flag alone does not hold
        // up the start.
        QTest::newRow("update without address")
            << true << QByteArray(R"({"update_available":true,"update_url":null})") << 200 << QByteArray() << int(T::home) << true;
        QTest::newRow("patch before home") << true << plain << 200 << newPatch << int(T::patchUpdate) << true;
        // Differs from newPatch only in its version: patch 4 for 0.9.0 is passed over, while patch
        // 4 for 1.0.0 is offered.
        QTest::newRow("patch of another version") << true << plain << 200 << otherVersion << int(T::home) << true;
        // A manifest that is not JSON counts as no patch and does not stop the start.
        QTest::newRow("broken manifest") << false << plain << 200 << QByteArray("<html>") << int(T::login) << false;
    }
    void decisions()
    {
        QFETCH(bool, storedUser);
        QFETCH(QByteArray, settingsBody);
        QFETCH(int, verifyStatus);
        QFETCH(QByteArray, manifest);
        QFETCH(int, target);
        QFETCH(bool, userKept);
        m_server.reset();
        storeUser(storedUser);
        m_server.onJson("GET", "/api/settings", 200, settingsBody);
        const QByteArray verifyBody = verifyStatus == 200 ? QByteArray("{\"data\":") + kUser + "}" : QByteArray(R"({"message":"Não autenticado"})");
        m_server.onJson("POST", "/api/user/verify", verifyStatus, verifyBody);
        // Without a manifest the server has no prepared answer for /patch.json, and the start must
        // go on as if there were no patch.
        if (!manifest.isEmpty())
            m_server.onJson("GET", "/patch.json", 200, manifest);

        QCOMPARE(int(runSplash()), target);
        QCOMPARE(bool(currentUser().value()), userKept);
        // With nobody stored there is nothing to verify, so the call must not be made at all.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/user/verify")).size(), storedUser ? 1 : 0);
        if (storedUser) {
            QCOMPARE(m_server.requestsTo(QStringLiteral("/api/user/verify")).first().header("authorization"), QByteArray("Bearer tok"));
            const auto stored = TestTasks::run(LocalStorage::instance().read(QStringLiteral("user")));
            QCOMPARE(stored.has_value(), userKept);
        }
        if (userKept)
            QVERIFY(currentUser().value()->authenticated);
    }

    // Someone signs out (or switches accounts) while the start-up check waits for the backend:
    // its late answer must not bring the old session back.
    void signOutDuringTheCheckIsNotUndone()
    {
        m_server.reset();
        storeUser(true);
        m_server.onJson("GET", "/api/settings", 200, R"({"update_available":false})");
        FakeHttpServer::Response slow{200, QByteArray("{\"data\":") + kUser + "}", "application/json"};
        // The answer is held back for 400 ms and the sign-out comes 150 ms after the timer is set,
        // so it falls while the check is still waiting.
        slow.delayMs = 400;
        m_server.on("POST", QStringLiteral("/api/user/verify"), slow);
        // Set before the run because runSplash() does not return until the start is decided; the
        // timer fires from the event loop that turns meanwhile.
        QTimer::singleShot(150, [] { runDetached(UserRepository::setUserData(nullptr), QStringLiteral("sair")); });
        QCOMPARE(runSplash(), SplashController::Target::login);
        QVERIFY(!currentUser().value());
        // The verified user must not have been written back to storage either, or the next start
        // would sign the person in again.
        QVERIFY(!TestTasks::run(LocalStorage::instance().read(QStringLiteral("user"))));
    }

    void downBackendIsRetriedBeforeTheSignInCheck()
    {
        m_server.reset();
        storeUser(true);
        // Two failures (one a refused answer, one a hang that times out), then the answer.
        m_server.onJson("GET", "/api/settings", 503, "{}");
        m_server.on("GET", QStringLiteral("/api/settings"), FakeHttpServer::Response{200, {}, {}, true});
        m_server.onJson("GET", "/api/settings", 200, R"({"update_available":false})");
        // Unlike a 401, a 500 says nothing about the sign-in: the check is repeated and the stored
        // user survives.
        m_server.onJson("POST", "/api/user/verify", 500, "{}");
        m_server.onJson("POST", "/api/user/verify", 200, QByteArray("{\"data\":") + kUser + "}");
        {
            // Makes the hanging answer fail after 300 ms, and the block puts the old value back
            // for the tests that follow.
            ScopedEnv timeout("RIDODOR_HTTP_TIMEOUT_MS", "300");
            QCOMPARE(runSplash(), SplashController::Target::home);
        }

        QStringList order;
        for (const auto &r : m_server.requests())
            order << r.path;
        // Verification waits until the settings have been answered: three settings calls, two
        // verify calls, then the manifest once. Joined into one string, a mismatch shows the whole
        // order.
        QCOMPARE(order.join(' '), (QStringList{"/api/settings", "/api/settings", "/api/settings", "/api/user/verify", "/api/user/verify", "/patch.json"}).join(' '));
    }

    void storedPrintersLoadAndADamagedListDoesNotStopTheStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("loaded");
        // The first printer is described by its name; the second has none and falls back to its
        // url, giving "lpd:B - a4". Copies given as the text "2" must not keep an entry from
        // loading.
        QTest::newRow("two printers")
            << R"([{"printer":{"url":"lpd:A","name":"A"},"pageFormat":"80mm","copies":"2"},{"printer":{"url":"lpd:B"},"pageFormat":"a4"}])"
            << QStringList{"A - 80mm", "lpd:B - a4"};
        // Cut-off JSON gives an empty list, and the start still reaches the sign-in page.
        QTest::newRow("not JSON") << "[{" << QStringList{};
    }
    void storedPrintersLoadAndADamagedListDoesNotStopTheStart()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, loaded);
        m_server.reset();
        storeUser(false);
        // storeUser() leaves the printers alone, so the list in memory is emptied here.
        printers().setValue({});
        m_server.onJson("GET", "/api/settings", 200, "{}");
        TestTasks::run(LocalStorage::instance().write(QStringLiteral("printers"), stored));
        QCOMPARE(runSplash(), SplashController::Target::login);
        QStringList names;
        for (const ImpressoraPtr &p : printers().value())
            names << p->description();
        QCOMPARE(names, loaded);
        // No other test clears this key, so the list would be loaded by the starts that follow.
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("printers")));
    }

    // A full disk or a read-only data folder is no network error: the start does not ask the
    // backend again and again behind the splash, it says what is wrong and what to do, and goes
    // on with what it learned (held for this run).
    void localWriteFailureIsToldAndTheStartGoesOn_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("verifyStatus");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("advice");
        using T = SplashController::Target;
        // The error number chooses the advice: ENOSPC asks for free disk space, EROFS points to
        // the folder's permissions.
        QTest::newRow("disk full, valid sign-in") << int(ENOSPC) << 200 << int(T::home) << "Libere espaço no disco.";
        QTest::newRow("disk full, refused sign-in") << int(ENOSPC) << 401 << int(T::login) << "Libere espaço no disco.";
        QTest::newRow("read-only folder") << int(EROFS) << 200 << int(T::home) << "Confira as permissões da pasta.";
    }
    void localWriteFailureIsToldAndTheStartGoesOn()
    {
        QFETCH(int, error);
        QFETCH(int, verifyStatus);
        QFETCH(int, target);
        QFETCH(QString, advice);
        m_server.reset();
        storeUser(true);
        m_server.onJson("GET", "/api/settings", 200, R"({"update_available":false,"support_url":"https:\/\/ajuda.example\/"})");
        const QByteArray verifyBody = verifyStatus == 200 ? QByteArray("{\"data\":") + kUser + "}" : QByteArray(R"({"message":"Não autenticado"})");
        m_server.onJson("POST", "/api/user/verify", verifyStatus, verifyBody);
        QWidget root;
        AppToasts::installOn(&root);
        // The notice must outlive the checks.
        Timing::setScale(1.0);
        // Switched on only now, because storeUser() above had to write the user first.
        AppPaths::failWritesForTesting(error);
        // Runs on every way out, also when a failed QCOMPARE returns early; otherwise the failing
        // writes and the slower timing would reach the next tests.
        const auto restore = qScopeGuard([] {
            AppPaths::failWritesForTesting(0);
            Timing::setScale(0.001);
        });

        QCOMPARE(int(runSplash()), target);
        // A single request shows that the failed write was not taken for a failed answer, which
        // would be asked for again as after the 503 above.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/settings")).size(), 1);
        // The answer could not be saved, yet its values are in use for this run.
        QCOMPARE(settings().value().supportUrl, std::optional<QUrl>(QUrl(QStringLiteral("https://ajuda.example/"))));
        QCOMPARE(bool(currentUser().value()), target == int(SplashController::Target::home));
        if (currentUser().value())
            QVERIFY(currentUser().value()->authenticated);
        // Settings and sign-in both failed to be stored: one notice stays.
        QTRY_COMPARE(root.findChildren<ToastCard *>().size(), 1);
        const auto notices = root.findChildren<ToastCard *>();
        QCOMPARE(notices.first()->kind(), ToastCard::Kind::error);
        QCOMPARE(notices.first()->title(), SplashController::localFailureTitle());
        QVERIFY2(notices.first()->description().contains(advice), qPrintable(notices.first()->description()));
        // A write that failed must not leave its temporary file behind.
        QCOMPARE(QDir(AppPaths::dataFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    }

    void statusTextsFollowTheSteps()
    {
        m_server.reset();
        storeUser(false);
        m_server.onJson("GET", "/api/settings", 200, "{}");
        SplashController controller;
        // An empty manifest address leaves the patch check nothing to ask for, and no text of its
        // own appears in the list below.
        controller.setPatchUpdater(std::make_unique<PatchUpdater>(QStringLiteral("")));
        QSignalSpy spy(&controller, &SplashController::statusChanged);
        TestTasks::run(controller.initAppData());
        QStringList seen;
        for (const auto &args : spy)
            seen << args.first().toString();
        // The credentials text appears even with nobody stored, and the closing empty string
        // clears the last message.
        QCOMPARE(seen, (QStringList{"Carregando seus dados...", "Carregando configurações...", "Verificando credenciais...", ""}));
    }
};

RIDODOR_TEST_MAIN(TestSplash)
#include "test_splash.moc"
