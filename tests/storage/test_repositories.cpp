/*
 * Checks the repositories and the setting service on top of LocalStorage, following values both
 * ways: objects saved through a repository are read back, and raw text planted in storage is
 * loaded through one. The current user, settings, theme and polling state are process-wide, so
 * what one test leaves behind is visible to the next. That is why the user is cleared before each
 * test and why tests that need certain settings store them first. The server-side settings come
 * from a fake HTTP server reached through an environment variable.
 */
#include "test_registry.h"
#include "controllers/session_clear.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/setting_repository.h"
#include "repositories/theme_repository.h"
#include "repositories/user_repository.h"
#include "run_task.h"
#include "services/setting_service.h"
#include "test_env.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

namespace {
std::shared_ptr<User> userFrom(const char *json) { return std::make_shared<User>(User::fromJson(Json::parse(json))); }
} // namespace

class TestRepositories : public QObject
{
    Q_OBJECT
    TestEnv m_env;

    // Writes raw text under a key without going through a repository, so tests can plant values
    // that a repository would not produce itself.
    void store(const QString &key, const QString &value)
    {
        TestTasks::run(LocalStorage::instance().write(key, value));
    }

private slots:
    // Qt Test runs this before each test function, and before each row of a table. It clears the
    // user only; stored settings and the theme carry over.
    void init()
    {
        TestTasks::run(UserRepository::setUserData(nullptr));
    }

    void signInKeepsTokenAndMarksAuthenticated()
    {
        TestTasks::run(UserRepository::setUserData(
            userFrom(R"({"id":1,"name":"Ana","email":"a@b.c","role":"user","api_token":"tok-1"})")));
        // The JSON has no such field: the mark is set on the way in, not sent by the server.
        QVERIFY(currentUser().value()->authenticated);

        // A refreshed record without a token keeps the one in use.
        QSignalSpy spy(&currentUser(), &NotifierBase::changed);
        auto refreshed = userFrom(R"({"id":1,"name":"Ana Maria","email":"a@b.c","role":"user"})");
        TestTasks::run(UserRepository::setUserData(refreshed));
        // One signal for the whole refresh: the old token has to be merged in before the new
        // record is published, or listeners would briefly see a user without a token.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(currentUser().value()->apiToken, std::optional<QString>(QStringLiteral("tok-1")));
        QVERIFY(currentUser().value()->authenticated);

        // With the user in memory dropped, what getUserData returns must come from storage.
        // Finding both the new name and the old token there proves that the merged record was
        // saved, not the bare one received.
        currentUser().setValue(nullptr);
        const auto loaded = TestTasks::run(UserRepository::getUserData());
        QVERIFY(loaded);
        QCOMPARE(loaded->name, QStringLiteral("Ana Maria"));
        QCOMPARE(loaded->apiToken, std::optional<QString>(QStringLiteral("tok-1")));
    }

    void signOutClearsTheSession()
    {
        TestTasks::run(UserRepository::setUserData(userFrom(R"({"id":1,"name":"A","email":"e","role":"user","api_token":"t"})")));
        Setting s;
        // Differs from the default on purpose; otherwise the check after sign-out would pass
        // without any reset.
        s.autoPrinter = true;
        TestTasks::run(SettingRepository::setSettingData(s));
        ordersToShow() = {1, 2};
        orderPopupOpen() = true;
        // The callback is empty because the timer only has to exist: the test looks at whether
        // sign-out leaves the global pointer null.
        pollingTimer() = new PeriodicTimer(std::chrono::seconds(30), [] {});

        // The one sign-out every path takes.
        TestTasks::run(clearSession());
        QVERIFY(!currentUser().value());
        QVERIFY(ordersToShow().isEmpty());
        QVERIFY(!orderPopupOpen());
        QVERIFY(!pollingTimer());
        // Awaited: the settings are back to the defaults once sign-out returns.
        QVERIFY(!settings().value().autoPrinter);
        // The stored record has to go as well, or the next start would find the user again.
        QCOMPARE(TestTasks::run(UserRepository::getUserData()), nullptr);
    }

    void unreadableStoredValuesFail()
    {
        store(QStringLiteral("user"), QStringLiteral("{not json"));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run(UserRepository::getUserData()));
        // Well-formed JSON this time, but without "role", which the other users here have. A
        // missing field fails with the same exception type as broken syntax.
        store(QStringLiteral("user"), QStringLiteral(R"({"id":1,"name":"A","email":"e"})"));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run(UserRepository::getUserData()));
        store(QStringLiteral("setting"), QStringLiteral("[]]"));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run(SettingRepository::getSettingData()));
        // Both bad values are removed, since init() doesn't touch the settings and a later read
        // would throw on them.
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("user")));
        TestTasks::run(LocalStorage::instance().remove(QStringLiteral("setting")));
    }

    void settingsFromServerKeepDeviceSwitches()
    {
        FakeHttpServer server;
        QVERIFY(server.start());
        ScopedEnv backend("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toUtf8());
        server.onJson("GET", "/api/settings", 200,
                      R"({"update_available":false,"update_url":null,"support_url":"https:\/\/ajuda.example\/","sound_enabled":true})");
        Setting local;
        local.soundEnabled = false;
        local.orderPopup = false;
        local.autoPrinter = true;
        // Stored before the fetch because the device's own switches are what the answer is merged
        // with.
        TestTasks::run(SettingRepository::setSettingData(local));

        const Setting merged = TestTasks::run(SettingService().fetchSettingsFromServer());
        // The server says sound_enabled is true and the device says false: the device wins. The
        // support link has no such rule and is taken from the answer, while a null update_url
        // becomes an empty optional.
        QVERIFY(!merged.soundEnabled);
        QVERIFY(!merged.orderPopup);
        QVERIFY(merged.autoPrinter);
        QVERIFY(merged.supportUrl);
        QVERIFY(!merged.updateUrl);
        QCOMPARE(server.requests().first().query.value(QStringLiteral("platform")), QStringLiteral("linux"));
        // The merged settings are saved as well as returned.
        QCOMPARE(TestTasks::run(SettingRepository::getSettingData()).supportUrl, merged.supportUrl);

        server.reset();
        server.onJson("GET", "/api/settings", 500, "{}");
        QVERIFY_THROWS_EXCEPTION(CustomException, TestTasks::run(SettingService().fetchSettingsFromServer()));
    }

    void pendingInstallerIsCleaned()
    {
        QTemporaryFile file;
        // Auto-removal is off so that deleting the file is left to the cleanup under test.
        file.setAutoRemove(false);
        QVERIFY(file.open());
        // QTemporaryFile has a name only once it has been opened, so the path is taken after
        // open().
        const QString path = file.fileName();
        file.close();
        TestTasks::run(SettingRepository::savePendingInstallerPath(path));
        TestTasks::run(SettingRepository::cleanupPendingInstaller());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(TestTasks::run(LocalStorage::instance().read(QStringLiteral("pending_installer_path"))), std::nullopt);

        // Already gone: the key goes all the same.
        TestTasks::run(SettingRepository::savePendingInstallerPath(path));
        TestTasks::run(SettingRepository::cleanupPendingInstaller());
        QCOMPARE(TestTasks::run(LocalStorage::instance().read(QStringLiteral("pending_installer_path"))), std::nullopt);
    }

    void themeMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        // The mode travels as an int, so the enum needs no metatype of its own for the table.
        // Unknown text such as "blue" falls back to the system mode instead of failing.
        QTest::newRow("dark") << "dark" << int(ThemeMode::dark);
        QTest::newRow("light") << "light" << int(ThemeMode::light);
        QTest::newRow("other") << "blue" << int(ThemeMode::system);
    }
    void themeMode()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        store(QStringLiteral("theme_mode"), stored);
        TestTasks::run(ThemeRepository::load());
        // The leading :: is needed: inside the class, themeMode names this test function and hides
        // the global one.
        QCOMPARE(int(::themeMode().value()), mode);
        // Setting a mode must also store its text. In the "dark" and "other" rows this replaces a
        // different stored value, so the check can't pass on what was there before.
        TestTasks::run(ThemeRepository::set(ThemeMode::light));
        QCOMPARE(TestTasks::run(LocalStorage::instance().read(QStringLiteral("theme_mode"))),
                 std::optional<QString>(QStringLiteral("light")));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestRepositories)
#include "test_repositories.moc"
