/*
 * Raises notices and checks the alert events that Qt's accessibility layer sends for them. init()
 * turns accessibility on and routes its events to recordAlerts(), which appends the alerts to a
 * global list; the cases then compare that list's size and contents. The list is global because Qt
 * takes a plain function pointer, with no room for a context. It is emptied before each case, so
 * the counts start from zero.
 */
#include "test_registry.h"
#include "app_window.h"
#include "helpers/app_accessibility.h"
#include "helpers/toast_card.h"
#include "test_env.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QLabel>
#include <QTest>

// A notice is spoken, not only seen: each one raises an alert event a screen reader reads out.
namespace {
// Role and texts are copied when the event arrives, so they stay readable after the widget
// changes. The source is a bare pointer, to be used only while its widget lives.
struct Heard {
    QObject *source = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
};
QList<Heard> g_alertsHeard;

void recordAlerts(QAccessibleEvent *event)
{
    // The handler also receives focus, show and other events, which would upset the exact counts.
    if (event->type() != QAccessible::Alert)
        return;
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    g_alertsHeard << Heard{event->object(), iface->role(), iface->text(QAccessible::Name),
                           iface->text(QAccessible::Description)};
}
} // namespace

class TestA11yAlerts : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }

    void init()
    {
        g_alertsHeard.clear();
        QAccessible::installUpdateHandler(&recordAlerts);
        // As when a screen reader comes on: Qt delivers events only then.
        QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void cleanup()
    {
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(false);
        // Detached after each case, so events from later teardown no longer reach the list.
        QAccessible::installUpdateHandler(nullptr);
    }

    // The "name" column is the accessible name expected: the title when there is one, else the
    // description.
    void noticeIsAnnounced_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        QTest::addRow("success") << false << QStringLiteral("Dados atualizados com sucesso!") << QString()
                                 << QStringLiteral("Dados atualizados com sucesso!");
        QTest::addRow("error with heading") << true << QStringLiteral("Ocorreu um erro ao processar sua solicitação")
                                            << QStringLiteral("Senha inválida")
                                            << QStringLiteral("Ocorreu um erro ao processar sua solicitação");
        // Errors that are not the program's own come without a heading: their text is the name.
        QTest::addRow("error without heading") << true << QString() << QStringLiteral("Connection refused")
                                               << QStringLiteral("Connection refused");
    }

    void noticeIsAnnounced()
    {
        QFETCH(bool, error);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, name);
        AppWindow window;
        if (error)
            AppToasts::error(title, description);
        else
            AppToasts::success(title, description);
        // The notice may come up only after the event loop has run, so the count is polled.
        QTRY_COMPARE(g_alertsHeard.size(), 1);
        const Heard heard = g_alertsHeard.first();
        // The window is still alive here, so the stored source pointer can be cast.
        QVERIFY(qobject_cast<ToastCard *>(heard.source));
        QCOMPARE(heard.role, QAccessible::AlertMessage);
        QCOMPARE(heard.name, name);
        // Without a title the text has already been checked as the name, so the description is
        // left unchecked.
        if (!title.isEmpty())
            QCOMPARE(heard.description, description);
    }

    // A notice that replaces one with the same id is heard when it comes on screen, once.
    void replacingNoticeIsHeardOnce()
    {
        AppWindow window;
        // Both notices carry the id "rede", which makes the second replace the first.
        AppToasts::error(QString(), QStringLiteral("Sem conexão"), QStringLiteral("rede"));
        QTRY_COMPARE(g_alertsHeard.size(), 1);
        AppToasts::error(QString(), QStringLiteral("Ainda sem conexão"), QStringLiteral("rede"));
        QTRY_COMPARE(g_alertsHeard.size(), 2);
        // The polling above stops as soon as it sees 2, so a repeated announcement could still
        // follow; this pause gives it time to show up as a third.
        QTest::qWait(100);
        QCOMPARE(g_alertsHeard.size(), 2);
        QCOMPARE(g_alertsHeard.last().name, QStringLiteral("Ainda sem conexão"));
    }

    // Any widget of the program can be spoken the same way (the new-order pop-up will be).
    void markedWidgetIsAnnounced()
    {
        QWidget popup;
        AppAccessibility::markAlert(&popup, QStringLiteral("Pedido #4821 via IFood"));
        popup.show();
        AppAccessibility::announce(&popup);
        // Compared without polling, unlike the toasts: the alert must have arrived by the time
        // announce() returns. Exactly one also means that showing the marked widget raised none by
        // itself.
        QCOMPARE(g_alertsHeard.size(), 1);
        QCOMPARE(g_alertsHeard.first().source, &popup);
        QCOMPARE(g_alertsHeard.first().role, QAccessible::AlertMessage);
        QCOMPARE(g_alertsHeard.first().name, QStringLiteral("Pedido #4821 via IFood"));
    }
};

RIDODOR_TEST_MAIN(TestA11yAlerts)
#include "test_a11y_alerts.moc"
