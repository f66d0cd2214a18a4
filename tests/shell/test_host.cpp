#include "test_registry.h"
#include "core/errors.h"
#include "core/method_channel.h"
#include "host_bridge.h"
#include "launch_at_startup.h"
#include "run_task.h"
#include "test_env.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTest>

class TestHost : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void tokenFromAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << "ridodor://login?auth_token=abc" << "abc";
        // What follows || belongs to the token and is returned with it, not split off here.
        QTest::newRow("with flags") << "ridodor://login?auth_token=abc||novo" << "abc||novo";
        // The value is percent-decoded, so %7C%7C and || give the same token.
        QTest::newRow("encoded flags") << "ridodor://login?auth_token=abc%7C%7Cnovo" << "abc||novo";
        QTest::newRow("first of two") << "ridodor://login?auth_token=one&auth_token=two" << "one";
        // A missing parameter, one without a value and an address that does not parse all give an
        // empty string, so a caller cannot tell them apart.
        QTest::newRow("absent") << "ridodor://login?other=1" << "";
        QTest::newRow("no value") << "ridodor://login?auth_token" << "";
        QTest::newRow("malformed") << "ridodor://[::1" << "";
    }
    void tokenFromAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, token);
        QCOMPARE(HostBridge::tokenFromAddress(address), token);
    }

    void channelsAnswer()
    {
        HostBridge bridge;
        bridge.setInitialToken(QStringLiteral("tok"));
        bridge.install();
        // These are the application's ends of the channels; calls made on them are answered by the
        // handlers that install() set up.
        auto *ridodor = MethodChannel::endpoint(QStringLiteral("ridodor"), MethodChannel::Side::App);
        auto *launch = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::App);

        // Asking twice gives the same token: the host never clears it.
        QCOMPARE(TestTasks::run(ridodor->invokeMethod(QStringLiteral("getInitialToken"))).toString(), QStringLiteral("tok"));
        QCOMPARE(TestTasks::run(ridodor->invokeMethod(QStringLiteral("getInitialToken"))).toString(), QStringLiteral("tok"));
        // An unknown method name surfaces as an exception from the call, not as an empty value.
        QVERIFY_THROWS_EXCEPTION(NotImplementedError, TestTasks::run(ridodor->invokeMethod(QStringLiteral("other"))));

        QCOMPARE(TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupIsEnabled"))), QVariant(false));
        // An argument that is not a map is ignored without an error and leaves the setting as it
        // was, here still off.
        TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupSetEnabled"), QStringLiteral("not a map")));
        QCOMPARE(TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupIsEnabled"))), QVariant(false));
        TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupSetEnabled"),
                                            QVariantMap{{QStringLiteral("setEnabledValue"), true}}));
        QCOMPARE(TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupIsEnabled"))), QVariant(true));
        // The entry must lie in the test's own data folder, or this test would change the
        // autostart of the person running it.
        QVERIFY(LaunchAtStartup::desktopFilePath().startsWith(m_env.dataDir() + QStringLiteral("/config/autostart/")));
        TestTasks::run(launch->invokeMethod(QStringLiteral("launchAtStartupSetEnabled"),
                                            QVariantMap{{QStringLiteral("setEnabledValue"), false}}));
        QVERIFY(!QFile::exists(LaunchAtStartup::desktopFilePath()));
    }

    void autostartFile()
    {
        // The path holds a space, so Exec has to be quoted; without quotes it would be read as a
        // program and an argument.
        QVERIFY(LaunchAtStartup::setEnabled(true, QStringLiteral("/opt/Ridodor App/ridodor")));
        QFile file(LaunchAtStartup::desktopFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // An open QFile cannot be opened again, and the same object is reused below for appending.
        file.close();
        QVERIFY(content.contains("Exec=\"/opt/Ridodor App/ridodor\"\n"));
        QVERIFY(LaunchAtStartup::isEnabled());

        // A user who switched it off in the desktop's settings is not registered.
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        // Closing flushes the added line to disk, where isEnabled() has to find it. The file still
        // exists, so its presence alone does not mean enabled.
        file.close();
        QVERIFY(!LaunchAtStartup::isEnabled());
        QVERIFY(LaunchAtStartup::setEnabled(false, QString()));
        QVERIFY(!LaunchAtStartup::isEnabled());
    }

    // A start registers opening at login only where the person never said no to it.
    void turnedOffStaysOff_data()
    {
        QTest::addColumn<QString>("entry");   // autostart file content; "-" for none
        QTest::addColumn<bool>("registeredBefore");
        QTest::addColumn<bool>("turnedOff");
        // Neither entry nor mark: nothing was ever refused, so this start may register.
        QTest::newRow("first start") << "-" << false << false;
        QTest::newRow("ours, on") << "[Desktop Entry]\nType=Application\nExec=ridodor\n" << true << false;
        QTest::newRow("hidden by the desktop") << "[Desktop Entry]\nExec=ridodor\nHidden=true\n" << true << true;
        // The desktop's own switch counts without a mark too, and the spaces around the equals
        // sign do not hide it.
        QTest::newRow("desktop switch off") << "[Desktop Entry]\nExec=ridodor\nX-GNOME-Autostart-enabled = false\n" << false << true;
        // The entry is missing as in the first row, but the mark tells that there was one, so its
        // absence is a choice.
        QTest::newRow("removed by the person") << "-" << true << true;
    }
    void turnedOffStaysOff()
    {
        QFETCH(QString, entry);
        QFETCH(bool, registeredBefore);
        QFETCH(bool, turnedOff);
        // Both files are left over from the row before and would decide this one's result.
        QFile::remove(LaunchAtStartup::desktopFilePath());
        QFile::remove(LaunchAtStartup::registeredMarkPath());
        if (entry != QLatin1String("-")) {
            QDir().mkpath(QFileInfo(LaunchAtStartup::desktopFilePath()).absolutePath());
            QFile file(LaunchAtStartup::desktopFilePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file closes at the end of this block, so the entry is on disk before
            // wasTurnedOff() reads it.
            file.write(entry.toUtf8());
        }
        // The mark works by existing: opening it for writing creates it, and it stays empty.
        if (registeredBefore) {
            QDir().mkpath(QFileInfo(LaunchAtStartup::registeredMarkPath()).absolutePath());
            QFile mark(LaunchAtStartup::registeredMarkPath());
            QVERIFY(mark.open(QIODevice::WriteOnly));
        }
        QCOMPARE(LaunchAtStartup::wasTurnedOff(), turnedOff);

        // Switching it off from the menu removes our entry and is remembered as a choice.
        QVERIFY(LaunchAtStartup::setEnabled(true, QStringLiteral("/usr/bin/ridodor")));
        // Switching on has to win over whatever entry the row left, a hidden or switched-off one
        // included.
        QFile ours(LaunchAtStartup::desktopFilePath());
        QVERIFY(ours.open(QIODevice::ReadOnly));
        QVERIFY(ours.readAll().contains(QByteArray(LaunchAtStartup::kMadeByUs) + "\n"));
        ours.close();
        QVERIFY(!LaunchAtStartup::wasTurnedOff());
        QVERIFY(LaunchAtStartup::setEnabled(false, QString()));
        QVERIFY(!QFile::exists(LaunchAtStartup::desktopFilePath()));
        // The entry is gone, as on a first start, yet the answer is true; that needs a trace left
        // by the earlier switching on.
        QVERIFY(LaunchAtStartup::wasTurnedOff());
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestHost)
#include "test_host.moc"
