/*
 * Checks the sign-in panels of the marketplaces side by side: which class each one gets, what JSON
 * it hands on, which input it refuses, and the behaviour special to single panels. Table rows
 * carry the marketplace, the stored sign-in data and the texts to type; the test bodies open the
 * panel through the fixture, type into fields found by object name and press buttons by label.
 * Handed-on values gather in the fixture, which is rebuilt before each row. One table also records
 * log output while the panel is in use, to compare it with the typed texts.
 */
#include "test_registry.h"

#include "auth_panel_fixture.h"
#include "helpers/app_dialog.h"
#include "fake_browser.h"
#include "test_env.h"
#include "views/components/providers/auth/anota_ai_help_dialog.h"
#include "views/components/providers/auth/delivery_much_auth_panel.h"
#include "views/components/providers/auth/mais_delivery_auth_panel.h"

#include <QDesktopServices>
#include <QSignalSpy>

namespace {
// Everything logged while a test runs, to prove typed secrets never get there.
QStringList &panelLogLines()
{
    // A Qt message handler is a plain function with no context argument, so the captured lines
    // live in one shared list. It survives from row to row and has to be cleared before each
    // capture.
    static QStringList lines;
    return lines;
}

void capturePanelLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    panelLogLines() << message;
}

using FieldInput = QList<std::pair<QString, QString>>; // object name, text typed
} // namespace

// Lets addColumn and QFETCH carry the list of name and text pairs as a test data column. The macro
// has to stand outside any namespace, which is why it follows the closing brace.
Q_DECLARE_METATYPE(FieldInput)

class TestAuthPanels : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    std::unique_ptr<AuthPanelFixture> m_fx;
    FakeBrowser m_browser;

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
    }


    void init()
    {
        m_fx = std::make_unique<AuthPanelFixture>();
        m_browser.clear();
    }

    void cleanup() { m_fx.reset(); }

    void eachMarketplaceGetsItsPanel_data()
    {
        // The enum travels as an int, since int is a type the test tables already know; the test
        // casts it back to ProviderEnum.
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<QString>("panelClass");
        QTest::newRow("ifood") << int(ProviderEnum::ifood) << "IfoodAuthPanel";
        QTest::newRow("aipede") << int(ProviderEnum::aipede) << "AiPedeAuthPanel";
        QTest::newRow("deliverymuch") << int(ProviderEnum::deliverymuch) << "DeliveryMuchAuthPanel";
        QTest::newRow("anotaai") << int(ProviderEnum::anotaai) << "AnotaAIAuthPanel";
        QTest::newRow("uairango") << int(ProviderEnum::uairango) << "UaiRangoAuthPanel";
        QTest::newRow("maisdelivery") << int(ProviderEnum::maisdelivery) << "MaisDeliveryAuthPanel";
        // This marketplace gets the plain base class, which the test also expects to hold no child
        // widgets.
        QTest::newRow("storefront") << int(ProviderEnum::storefront) << "ProviderAuthPanel";
    }

    void eachMarketplaceGetsItsPanel()
    {
        QFETCH(int, marketplace);
        QFETCH(QString, panelClass);
        const auto which = ProviderEnum(static_cast<ProviderEnum::Value>(marketplace));
        // The panel is created here without a dialog around it, so the unique_ptr owns it. The
        // callback does nothing because no button is pressed.
        std::unique_ptr<ProviderAuthPanel> panel(
            ProviderAuthPanel::authPanel(AuthPanelFixture::connection(which), [](const Json &) {}));
        // Compares the exact class name. A qobject_cast to ProviderAuthPanel would also accept the
        // derived panels and could not tell the storefront row from the others.
        QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), panelClass);
        QCOMPARE(panel->provider().provider, which);
        QVERIFY(panel->maximumWidth() <= 600);
        if (which == ProviderEnum::storefront)
            QVERIFY(panel->findChildren<QWidget *>().isEmpty());
    }

    // What "Concluir" hands on, per marketplace, from the stored sign-in data and what was typed.
    void valueShape_data()
    {
        // The expected column is compared with the dumped text, so key order and value types count
        // as well as the values.
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<QString>("authData");
        QTest::addColumn<FieldInput>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("aipede") << int(ProviderEnum::aipede) << "{}"
                                << FieldInput{{"aipedeKey", "chave-impressao-0042"}}
                                << R"({"token":"chave-impressao-0042"})";
        QTest::newRow("deliverymuch new user")
            << int(ProviderEnum::deliverymuch) << "{}"
            << FieldInput{{"deliveryMuchUsername", "loja.centro"}, {"deliveryMuchPassword", "s3nh@Forte"}}
            << R"({"username":"loja.centro","password":"s3nh@Forte"})";
        // The user name comes from the stored data, as its field is locked and cannot be typed
        // into. The stored companies list is not passed on.
        QTest::newRow("deliverymuch locked user")
            << int(ProviderEnum::deliverymuch) << R"({"username":"loja.antiga","companies":["c1"]})"
            << FieldInput{{"deliveryMuchPassword", "nova-senha-9"}}
            << R"({"username":"loja.antiga","password":"nova-senha-9"})";
        // Nothing is typed: the stored values fill the fields and come back unchanged.
        QTest::newRow("anotaai pre-filled") << int(ProviderEnum::anotaai)
                                            << R"({"merchant_id":"64f1c2a9","merchant_token":"tok-77881"})" << FieldInput{}
                                            << R"({"merchant_id":"64f1c2a9","merchant_token":"tok-77881"})";
        QTest::newRow("anotaai typed") << int(ProviderEnum::anotaai) << "{}"
                                       << FieldInput{{"anotaaiMerchantId", "loja-12345"}, {"anotaaiMerchantToken", "chave-abcde"}}
                                       << R"({"merchant_id":"loja-12345","merchant_token":"chave-abcde"})";
        // The typed token replaces the stored one; nothing of the old value is joined to it.
        QTest::newRow("uairango") << int(ProviderEnum::uairango) << R"({"token_estabelecimento":"antigo"})"
                                  << FieldInput{{"uairangoToken", "uai-token-551"}}
                                  << R"({"token_estabelecimento":"uai-token-551"})";
        // The id is stored as the number 8812 but handed on as the string "8812", since it passes
        // through a text field.
        QTest::newRow("maisdelivery pre-filled number") << int(ProviderEnum::maisdelivery) << R"({"id_restaurante":8812})"
                                                        << FieldInput{} << R"({"id_restaurante":"8812"})";
        // The field drops the letter while typing, so 12a34 arrives as 1234.
        QTest::newRow("maisdelivery typed") << int(ProviderEnum::maisdelivery) << "{}"
                                            << FieldInput{{"maisDeliveryRestaurantId", "12a34"}}
                                            << R"({"id_restaurante":"1234"})";
    }

    void valueShape()
    {
        QFETCH(int, marketplace);
        QFETCH(QString, authData);
        QFETCH(FieldInput, typed);
        QFETCH(QString, expected);
        panelLogLines().clear();
        // From here log messages go to the shared list. The earlier handler is put back after
        // Concluir, so the capture covers opening the panel, typing and handing on the value.
        const QtMessageHandler previous = qInstallMessageHandler(capturePanelLog);

        const auto which = ProviderEnum(static_cast<ProviderEnum::Value>(marketplace));
        QVERIFY(m_fx->open(AuthPanelFixture::connection(which, Json::parse(authData.toStdString()))));
        // This panel starts at its partner step; the restaurant field and the Concluir button come
        // with the second one.
        if (which == ProviderEnum::maisdelivery)
            QVERIFY(m_fx->press(QStringLiteral("Continuar")));
        for (const auto &[name, text] : typed) {
            CustomTextField *field = m_fx->field(name.toLatin1().constData());
            // A disabled field would fail here, which is why the locked-user row lists just the
            // password. On failure the object name is printed, not the text.
            QVERIFY2(field && field->isEnabled(), qPrintable(name));
            AuthPanelFixture::type(field, text);
        }
        QVERIFY(m_fx->press(QStringLiteral("Concluir")));
        qInstallMessageHandler(previous);

        // One press must hand on exactly one value; a second one would mean the callback ran
        // twice.
        QCOMPARE(m_fx->values->size(), size_t(1));
        QCOMPARE(QString::fromStdString(m_fx->values->front().dump()), expected);
        // Searches the joined log for each typed text. Rows that type nothing pass without a
        // search, and a failure names the field and not its content.
        for (const auto &[name, text] : typed)
            QVERIFY2(!panelLogLines().join(QLatin1Char('\n')).contains(text), qPrintable(name));
    }

    void fieldChecksStopConclude_data()
    {
        // The rows sit just under a minimum length or leave the field empty. Where a panel has two
        // fields, the other one gets a valid text, so a single message is expected.
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<FieldInput>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Nine characters against a minimum of ten; aiPedeKeyOfTenIsTaken covers the other side of
        // this limit.
        QTest::newRow("aipede key of 9") << int(ProviderEnum::aipede) << FieldInput{{"aipedeKey", "123456789"}} << "aipedeKey"
                                         << "⚠ Por favor, digite pelo menos 10 caracteres.";
        QTest::newRow("aipede empty") << int(ProviderEnum::aipede) << FieldInput{} << "aipedeKey"
                                      << "⚠ Esse campo não pode estar vazio";
        // The password has exactly the six characters it needs, so the two-letter user name is the
        // one reason to stop.
        QTest::newRow("deliverymuch user of 2") << int(ProviderEnum::deliverymuch)
                                                << FieldInput{{"deliveryMuchUsername", "ab"}, {"deliveryMuchPassword", "123456"}}
                                                << "deliveryMuchUsername" << "⚠ Por favor, digite pelo menos 3 caracteres.";
        QTest::newRow("deliverymuch password of 5") << int(ProviderEnum::deliverymuch)
                                                    << FieldInput{{"deliveryMuchUsername", "loja"}, {"deliveryMuchPassword", "12345"}}
                                                    << "deliveryMuchPassword" << "⚠ Por favor, digite pelo menos 6 caracteres.";
        // The token has exactly five characters and passes; the id with four does not.
        QTest::newRow("anotaai id of 4") << int(ProviderEnum::anotaai)
                                         << FieldInput{{"anotaaiMerchantId", "1234"}, {"anotaaiMerchantToken", "12345"}}
                                         << "anotaaiMerchantId" << "⚠ Por favor, digite pelo menos 5 caracteres.";
        QTest::newRow("uairango token of 4") << int(ProviderEnum::uairango) << FieldInput{{"uairangoToken", "abcd"}}
                                             << "uairangoToken" << "⚠ Por favor, digite pelo menos 5 caracteres.";
        // The field drops the letters, so nothing is left of abc and the message is the one for an
        // empty field, not one about length.
        QTest::newRow("maisdelivery letters only") << int(ProviderEnum::maisdelivery)
                                                   << FieldInput{{"maisDeliveryRestaurantId", "abc"}}
                                                   << "maisDeliveryRestaurantId" << "⚠ Esse campo não pode estar vazio";
    }

    void fieldChecksStopConclude()
    {
        QFETCH(int, marketplace);
        QFETCH(FieldInput, typed);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const auto which = ProviderEnum(static_cast<ProviderEnum::Value>(marketplace));
        QVERIFY(m_fx->open(AuthPanelFixture::connection(which)));
        // Without this step the restaurant field is hidden and there is no Concluir button to
        // press.
        if (which == ProviderEnum::maisdelivery)
            QVERIFY(m_fx->press(QStringLiteral("Continuar")));
        for (const auto &[name, text] : typed)
            AuthPanelFixture::type(m_fx->field(name.toLatin1().constData()), text);
        // The press itself succeeds because the button is there and enabled or not makes no part
        // of this check; the refusal shows in the empty value list and the field's message.
        QVERIFY(m_fx->press(QStringLiteral("Concluir")));
        QVERIFY(m_fx->values->empty());
        QCOMPARE(m_fx->field(field.toLatin1().constData())->errorText(), message);
    }

    void aiPedeKeyOfTenIsTaken()
    {
        QVERIFY(m_fx->open(AuthPanelFixture::connection(ProviderEnum::aipede)));
        CustomTextField *key = m_fx->field("aipedeKey");
        QVERIFY(key->text().isEmpty());
        // Exactly ten characters, the shortest key that is accepted.
        AuthPanelFixture::type(key, QStringLiteral("1234567890"));
        QVERIFY(m_fx->press(QStringLiteral("Concluir")));
        QCOMPARE(m_fx->values->size(), size_t(1));
    }

    void deliveryMuchLockedUserAndPasswordEye()
    {
        auto *panel = qobject_cast<DeliveryMuchAuthPanel *>(
            m_fx->open(AuthPanelFixture::connection(ProviderEnum::deliverymuch, {{"username", "loja.antiga"}})));
        // A stored user name locks the field: it shows the name, is disabled and carries a visible
        // lock.
        QVERIFY(panel && panel->usernameLocked());
        CustomTextField *user = m_fx->field("deliveryMuchUsername");
        QCOMPARE(user->text(), QStringLiteral("loja.antiga"));
        QVERIFY(!user->isEnabled());
        QVERIFY(user->findChild<QLabel *>(QStringLiteral("fieldLock"))->isVisible());

        CustomTextField *password = m_fx->field("deliveryMuchPassword");
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        auto *eye = panel->findChild<QAbstractButton *>(QStringLiteral("deliveryMuchPasswordVisibility"));
        // The accessible name tells what a click will do, not the current state, so it reads
        // Mostrar senha while the password is hidden and changes with each click.
        QCOMPARE(eye->accessibleName(), QStringLiteral("Mostrar senha"));
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(eye->accessibleName(), QStringLiteral("Ocultar senha"));
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);

        // A connection without a user asks for one.
        m_fx.reset();
        // The old fixture is reset first on purpose: assigning straight from make_unique would
        // build the second window while the first still existed.
        m_fx = std::make_unique<AuthPanelFixture>();
        // A JSON null counts as no user name, so the field stays open and empty, and the null is
        // not shown as text.
        auto *fresh = qobject_cast<DeliveryMuchAuthPanel *>(
            m_fx->open(AuthPanelFixture::connection(ProviderEnum::deliverymuch, {{"username", nullptr}})));
        QVERIFY(fresh && !fresh->usernameLocked());
        QVERIFY(m_fx->field("deliveryMuchUsername")->isEnabled());
        QVERIFY(m_fx->field("deliveryMuchUsername")->text().isEmpty());
    }

    void maisDeliveryGoesThroughTwoSteps()
    {
        auto *panel = qobject_cast<MaisDeliveryAuthPanel *>(
            m_fx->open(AuthPanelFixture::connection(ProviderEnum::maisdelivery)));
        QVERIFY(panel);
        QCOMPARE(panel->step(), MaisDeliveryAuthPanel::Step::partner);
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("maisDeliveryPartner"))->text(), QStringLiteral("327 - Ridodor"));
        // The restaurant field already exists in the first step but is hidden, so it can be looked
        // up by name before Continuar is pressed.
        QVERIFY(!m_fx->field("maisDeliveryRestaurantId")->isVisible());
        QVERIFY(!m_fx->button(QStringLiteral("Concluir")));

        // One spy watches both steps, so its count runs on: 1 after cancelling in the first step,
        // 2 after the second. Cancelar just emits the signal here; the panel stays open and the
        // test goes on with it.
        QSignalSpy cancelled(panel, &ProviderAuthPanel::cancelled);
        QVERIFY(m_fx->press(QStringLiteral("Cancelar")));
        QCOMPARE(cancelled.count(), 1);

        QVERIFY(m_fx->press(QStringLiteral("Continuar")));
        QCOMPARE(panel->step(), MaisDeliveryAuthPanel::Step::restaurant);
        QVERIFY(m_fx->field("maisDeliveryRestaurantId")->isVisible());
        // The buttons change with the step: Continuar is gone now, as Concluir was missing before.
        QVERIFY(!m_fx->button(QStringLiteral("Continuar")));
        QVERIFY(m_fx->press(QStringLiteral("Cancelar")));
        QCOMPARE(cancelled.count(), 2);
        QVERIFY(m_fx->values->empty());
    }

    void anotaAiHelpShowsThePictureAndOpensTheConfiguredPage()
    {
        // Set before the panel opens, so the configured address is in place whenever the panel or
        // its help dialog reads it.
        ScopedEnv helpUrl("RIDODOR_ANOTAAI_HELP_URL", "https://anota.example/painel/integracoes");
        QVERIFY(m_fx->open(AuthPanelFixture::connection(ProviderEnum::anotaai)));
        QVERIFY(m_fx->press(QStringLiteral("Onde encontrar")));
        QTest::qWait(30);
        auto *help = m_fx->window.root->findChild<AnotaAIHelpDialog *>();
        QVERIFY(help && help->isVisible());
        const auto open = AppDialog::openOn(m_fx->window.root.get());
        // Two dialogs are open on the window: the sign-in and the help above it.
        QCOMPARE(open.size(), 2); // above the sign-in, which stays

        auto *picture = help->findChild<QWidget *>(QStringLiteral("anotaaiHelpPicture"));
        QVERIFY2(picture, "the help picture is missing from the resources");
        QVERIFY(picture->height() > 100 && picture->height() <= 400);

        auto *text = help->findChild<QLabel *>(QStringLiteral("anotaaiHelpText"));
        QVERIFY(text->text().contains(QStringLiteral("clique aqui")));
        // Emits the label's signal directly, which avoids having to hit the link's position inside
        // the text. The link target ajuda is no web address, so the page opened below must come
        // from the configuration.
        emit text->linkActivated(QStringLiteral("ajuda"));
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened(), QList<QUrl>{QUrl(QStringLiteral("https://anota.example/painel/integracoes"))}, 3000);

        AppDialogs::close(help);
        // Closing may take a few turns of the event loop, so the count is polled until it drops
        // from 2 to 1. The panel must still exist after that.
        QTRY_COMPARE_WITH_TIMEOUT(AppDialog::openOn(m_fx->window.root.get()).size(), 1, 2000);
        QVERIFY(m_fx->panel);
    }
};

RIDODOR_TEST_MAIN(TestAuthPanels)
#include "test_auth_panels.moc"
