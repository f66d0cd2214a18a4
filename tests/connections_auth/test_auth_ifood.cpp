/*
 * Drives the iFood sign-in panel through an offline app window and checks what the user sees and
 * what the panel passes on. A fixture opens the panel in a dialog, finds fields and buttons by
 * object name or label, and collects handed-on values and toasts. The panel starts with the
 * activation link and code, then shows a field for the authorization code after a wait governed by
 * the Timing scale. Cases about that field go through openSecondStep, while timing cases set a
 * slower scale before opening the panel. Fixture, browser record, clipboard and scale are reset
 * before each case.
 */
#include "test_registry.h"

#include "auth_panel_fixture.h"
#include "core/timing.h"
#include "fake_browser.h"
#include "test_env.h"
#include "views/components/providers/auth/ifood_auth_panel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
const Json kIfoodAuthData = {{"code", "4821-7730"}, {"url", "https://ifood.example/ativar?code=4821-7730"}};

// Receives what would go to the browser, so no browser starts.
} // namespace

class TestAuthIfood : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Rebuilt in init and dropped in cleanup, so a panel left open by one case or data row cannot
    // reach the next one.
    std::unique_ptr<AuthPanelFixture> m_fx;
    FakeBrowser m_browser;

    IfoodAuthPanel *openIfood(const Json &authData = kIfoodAuthData)
    {
        // The cast gives null when the fixture opened another kind of panel or none, so callers
        // check the result before using it.
        return qobject_cast<IfoodAuthPanel *>(m_fx->open(AuthPanelFixture::connection(ProviderEnum::ifood, authData)));
    }

    // The second step, shown at once: most cases here are about the field, not the wait.
    IfoodAuthPanel *openSecondStep()
    {
        // At this scale the five-second wait lasts 5 ms, so the 2000 ms limit below leaves ample
        // room on a slow machine.
        Timing::setScale(0.001);
        IfoodAuthPanel *panel = openIfood();
        if (!panel || !QTest::qWaitFor([panel] { return panel->secondStepShown(); }, 2000))
            return nullptr;
        QTest::qWait(20); // the dialog lays the new step out
        return panel;
    }

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
    }

    void cleanupTestCase()
    {
    }

    void init()
    {
        Timing::setScale(0.001);
        m_fx = std::make_unique<AuthPanelFixture>();
        // The browser record belongs to the test object and outlives the fixture, so addresses
        // opened by an earlier row would otherwise still be listed.
        m_browser.clear();
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_fx.reset();
        Timing::setScale(0.001);
    }

    void showsTheActivationDataAndWaitsFiveSecondsForTheSecondStep()
    {
        // 5 s are 250 ms here: long enough to look in between without a race.
        Timing::setScale(0.05);
        IfoodAuthPanel *panel = openIfood();
        QVERIFY(panel);
        QCOMPARE(m_fx->field("ifoodActivationUrl")->text(), QStringLiteral("https://ifood.example/ativar?code=4821-7730"));
        QVERIFY(m_fx->field("ifoodActivationUrl")->isReadOnly());
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("ifoodActivationCode"))->text(), QStringLiteral("4821-7730"));

        auto *timer = panel->findChild<QTimer *>(QStringLiteral("ifoodSecondStepTimer"));
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        // The expected interval goes through the same scaling as the panel's own: 5 s × 0.05 = 250
        // ms. Comparing with a plain 5 s would fail at this scale.
        QCOMPARE(qint64(timer->intervalAsDuration().count()), qint64(Timing::scaled(5s).count()));
        auto *step = panel->findChild<QWidget *>(QStringLiteral("ifoodSecondStep"));
        QVERIFY(!step->isVisible());
        // The conclude button must be absent during the wait, because there is no authorization
        // code to hand on yet.
        QVERIFY(!m_fx->button(QStringLiteral("Concluir")));

        // 150 ms / 0.05 = 3 s, which is still 2 s short of the second step.
        QTest::qWait(150); // 3 s of behaviour time
        QVERIFY(!panel->secondStepShown());
        QVERIFY(!step->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(step->isVisible(), 2000);
        QVERIFY(panel->secondStepShown());
        QVERIFY(m_fx->button(QStringLiteral("Concluir")));
        QVERIFY(m_fx->button(QStringLiteral("Cancelar")));
        // This limit of 12 characters is what the paste and typing cases below rely on for their
        // cut-off texts.
        QCOMPARE(m_fx->field("ifoodAuthorizationCode")->lineEdit()->maxLength(), 12);
    }

    void closingBeforeTheSecondStepLeavesNoTimer()
    {
        Timing::setScale(0.05);
        IfoodAuthPanel *panel = openIfood();
        QVERIFY(panel);
        // QPointer turns null when the timer is destroyed. A raw pointer would dangle after the
        // close and could not be checked.
        QPointer<QTimer> timer = panel->findChild<QTimer *>(QStringLiteral("ifoodSecondStepTimer"));
        QVERIFY(timer && timer->isActive());
        m_fx->close();
        // The dialog goes with its panel, and the panel's timer with it.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx->panel.isNull(), 2000);
        QVERIFY(timer.isNull());
        // Past the 5 s: nothing fires into the closed panel (the sanitizer would say so).
        QTest::qWait(400);
        QVERIFY(m_fx->window.root->findChildren<IfoodAuthPanel *>().isEmpty());
    }

    void hidingThePanelStopsTheWait()
    {
        Timing::setScale(0.05);
        IfoodAuthPanel *panel = openIfood();
        QVERIFY(panel);
        auto *timer = panel->findChild<QTimer *>(QStringLiteral("ifoodSecondStepTimer"));
        // Hiding is not closing: the panel still exists afterwards, so the timer has to be stopped
        // explicitly and may still be read through the raw pointer.
        panel->hide();
        QVERIFY(!timer->isActive());
        // 400 ms is well past the 250 ms at which the second step would have appeared.
        QTest::qWait(400);
        QVERIFY(!panel->secondStepShown());
    }

    void pasteButton_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty clipboard keeps the text") << "AB12" << QString() << "AB12";
        QTest::newRow("blank clipboard keeps the text") << "AB12" << " \t\n " << "AB12";
        QTest::newRow("replaces, without surrounding blanks") << "AB12" << "  7731-0042 \n" << "7731-0042";
        // 4096 nines go in and 12 come out, so the button path respects the field's limit.
        QTest::newRow("a long paste keeps the limit") << "" << QString(4096, QLatin1Char('9')) << "999999999999";
        // Trimming has to come first. Cutting these 6 blanks and 16 letters to 12 characters
        // before trimming would leave just ABCDEF, while trimming first keeps ABCDEFGHIJKL.
        QTest::newRow("blanks go before the limit cuts") << "" << "      ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKL";
    }

    void pasteButton()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QVERIFY(openSecondStep());
        CustomTextField *code = m_fx->field("ifoodAuthorizationCode");
        code->setText(before);
        // Set after openSecondStep, so the clipboard is read at the click and not when the step
        // appears.
        QGuiApplication::clipboard()->setText(clipboard);
        auto *paste = m_fx->panel->findChild<QAbstractButton *>(QStringLiteral("ifoodPasteButton"));
        QVERIFY(paste && paste->isVisible());
        QCOMPARE(paste->toolTip(), QStringLiteral("Colar"));
        QTest::mouseClick(paste, Qt::LeftButton);
        QCOMPARE(code->text(), after);
    }

    void keyboardPasteIsTrimmedAndLimited()
    {
        QVERIFY(openSecondStep());
        CustomTextField *code = m_fx->field("ifoodAuthorizationCode");
        QGuiApplication::clipboard()->setText(QStringLiteral("   1234-5678-9012-3456   "));
        // The key sequence goes to the line edit itself, so this covers the keyboard route into
        // the field, apart from the paste button.
        code->lineEdit()->setFocus();
        QTest::keySequence(code->lineEdit(), QKeySequence::Paste);
        // The three leading blanks do not count towards the limit; the first 12 characters of the
        // trimmed text end at 1234-5678-90.
        QCOMPARE(code->text(), QStringLiteral("1234-5678-90"));
    }

    void concludeHandsOnTheCode()
    {
        QVERIFY(openSecondStep());
        CustomTextField *code = m_fx->field("ifoodAuthorizationCode");
        // Pressing with the field still empty shows the message and hands nothing on.
        QVERIFY(m_fx->press(QStringLiteral("Concluir")));
        QVERIFY(m_fx->values->empty());
        QCOMPARE(code->errorText(), QStringLiteral("⚠ Esse campo não pode estar vazio"));

        AuthPanelFixture::type(code, QStringLiteral("KJH-2231-XYZ-EXTRA"));
        // Typing is held to the same 12 characters as pasting, so -EXTRA never gets in.
        QCOMPARE(code->text(), QStringLiteral("KJH-2231-XYZ"));
        QVERIFY(m_fx->press(QStringLiteral("Concluir")));
        QCOMPARE(m_fx->values->size(), size_t(1));
        // The quotes belong to the dump: this panel hands on a bare JSON string, not an object
        // with named keys.
        QCOMPARE(QString::fromStdString(m_fx->values->front().dump()), QStringLiteral("\"KJH-2231-XYZ\""));
        // A refused sign-in leaves the panel as it was.
        QCOMPARE(code->text(), QStringLiteral("KJH-2231-XYZ"));

        QSignalSpy cancelled(m_fx->panel.data(), &ProviderAuthPanel::cancelled);
        QVERIFY(m_fx->press(QStringLiteral("Cancelar")));
        QCOMPARE(cancelled.count(), 1);
        // Still the one value from before, so cancelling hands nothing on.
        QCOMPARE(m_fx->values->size(), size_t(1));
    }

    void copyPutsTheActivationCodeOnTheClipboard()
    {
        // The first step is enough here, since the copy button sits beside the activation code and
        // needs no wait.
        QVERIFY(openIfood());
        QTest::mouseClick(m_fx->panel->findChild<QAbstractButton *>(QStringLiteral("ifoodCopyButton")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4821-7730"));
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->toasts(), QStringList{QStringLiteral("copy_activation_code: Código copiado!")}, 2000);
    }

    void openActivation_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://ifood.example/ativar?code=4821-7730" << true;
        QTest::newRow("a local file is not opened") << "file:///etc/passwd" << false;
        QTest::newRow("no address") << "" << false;
    }

    void openActivation()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QVERIFY(openIfood({{"code", "4821-7730"}, {"url", url.toStdString()}}));
        QVERIFY(m_fx->press(QStringLiteral("Abrir IFood")));
        // For the refused rows the expected list is empty and matches at once; the toast compare
        // below is the one that waits for their outcome.
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened(), opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{}, 3000);
        const QStringList expected = opened ? QStringList{} : QStringList{QStringLiteral("open_activation_link: Não foi possível abrir o link")};
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->toasts(), expected, 2000);
    }
};

RIDODOR_TEST_MAIN(TestAuthIfood)
#include "test_auth_ifood.moc"
