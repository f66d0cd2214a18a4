/*
 * Checks the express-delivery card, its token dialog and the service class behind them against
 * fake servers. A typed token is first sent to the service as a bearer token; once accepted,
 * saving puts it in the account update to the backend, and the new user record makes the card
 * redraw. An empty field skips the check and unlinks the service. The current user is shared by
 * the whole program, so init() signs in again before each case.
 */
#include "test_registry.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialog.h"
#include "run_task.h"
#include "services/entregas_expressas_service.h"
#include "stores_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/providers/config_entregas_expressas_dialog.h"
#include "views/components/providers/entregas_expressas_item.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

using namespace StoresFixtures;

namespace {
// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_entregasLog;

// Collects lines instead of printing them. The category may be null, which becomes empty text; it
// is put in front so that the search for the token covers it too.
void captureEntregasLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_entregasLog << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message;
}
} // namespace

// The express-delivery card and its token dialog: the "Testar"/"Salvar" rule, the token check
// with the service, and the save through the account update.
class TestStoresEntregas : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // The place the redirect points to. It has no answers registered, and a single request here
    // means that the token was carried on.
    FakeHttpServer m_elsewhere;
    std::unique_ptr<AppWindow> m_window;

    // Opens the dialog in the background and returns it, or null if it has not appeared after the
    // short wait.
    ConfigEntregasExpressasDialog *openDialog()
    {
        // The opening task is not awaited, so the case can go on and use the dialog. The window's
        // root is passed as a parameter and not captured: the lambda is a temporary that is gone
        // after this statement, while parameters are copied into the coroutine and stay valid when
        // it resumes.
        runDetached([](QWidget *root) -> QCoro::Task<> { co_await ConfigEntregasExpressasDialog::open(root); }(m_window->root.get()),
                    QStringLiteral("teste"));
        QTest::qWait(10);
        return m_window->root->findChild<ConfigEntregasExpressasDialog *>();
    }

    // Replaces the text by key presses, as a user would, so the field's input rules apply. With
    // empty text it only clears the field.
    static void type(ConfigEntregasExpressasDialog *dialog, const QString &text)
    {
        QLineEdit *edit = dialog->tokenField()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Asks whether the widget would be visible within its window, which holds even when the window
    // itself is not on screen.
    static bool shows(QWidget *w) { return w->isVisibleTo(w->window()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_elsewhere.start());
        AppWindow::prepareOffline();
        pointAt(m_server);
        m_window = std::make_unique<AppWindow>();
    }
    void init()
    {
        m_server.reset();
        m_elsewhere.reset();
        // Signs in without a token. failedSaveKeepsTheDialogOpen counts on this, and cases that
        // need a stored token sign in again with their own.
        signIn();
    }
    void cleanup()
    {
        // An open dialog would be found by the next case's findChild() in place of its own, so all
        // are closed here, with one more pause at the end for the last to go.
        while (AppDialogs::closeTopmost(m_window->root.get()))
            QTest::qWait(5);
        QTest::qWait(5);
    }

    void buttonRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("testar");
        QTest::newRow("no token: Salvar at once") << QString() << false;
        QTest::newRow("stored token must be tested") << "entregas-abc123" << true;
    }
    void buttonRule()
    {
        QFETCH(QString, stored);
        QFETCH(bool, testar);
        // An empty column means no token at all, so it is passed as nullopt with the service
        // inactive, and not as an empty token.
        signIn(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored), !stored.isEmpty());
        auto *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->tokenField()->text(), stored);
        QCOMPARE(shows(dialog->testButton()), testar);
        QCOMPARE(shows(dialog->saveButton()), !testar);
        QVERIFY(!shows(dialog->validText()));
        // Clearing the field always offers Salvar, which unlinks the service.
        type(dialog, QString());
        QVERIFY(shows(dialog->saveButton()));
        QVERIFY(!shows(dialog->testButton()));
    }

    void tokenRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("four characters") << "abcd" << true;
        // Eight characters with the blanks but only four without them: outer blanks do not help a
        // token reach the minimum of five.
        QTest::newRow("four and blanks") << "  abcd  " << true;
        QTest::newRow("blank inside") << "abc defgh" << true;
        // Long enough for the rule, so this one goes out and is refused by the service. The error
        // text is the same as in the other rows; only the number of requests, 1 against 0, tells
        // the two refusals apart.
        QTest::newRow("five characters") << "abcde" << false;
    }
    void tokenRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        m_server.on("POST", "/entregas/extension/login", {401, R"({"message":"Token inválido."})"});
        auto *dialog = openDialog();
        dialog->tokenField()->setText(typed);
        dialog->testButton()->click();
        // For the refused rows isValidating() may never become true, so the pause gives an
        // unwanted request time to arrive before the count.
        QTest::qWait(30);
        QTRY_VERIFY(!dialog->isValidating());
        QCOMPARE(m_server.requests().size(), refused ? 0 : 1);
        // Refused by the rule or by the service, the field says so and Testar stays.
        QCOMPARE(dialog->tokenField()->errorText(), QStringLiteral("Informe um token válido"));
        QVERIFY(!dialog->isValid());
        QVERIFY(shows(dialog->testButton()));
    }

    void tokenFieldHolds255()
    {
        auto *dialog = openDialog();
        // The field cuts the input off: of 300 typed characters the first 255 stay.
        QTest::keyClicks(dialog->tokenField()->lineEdit(), QString(300, QLatin1Char('k')));
        QCOMPARE(dialog->tokenField()->text().size(), 255);
    }

    void tokenCheckWire()
    {
        m_server.onJson("POST", "/entregas/extension/login", 200, R"({"message":"Token válido."})");
        auto *dialog = openDialog();
        type(dialog, QStringLiteral("tok-12345"));
        dialog->testButton()->click();
        QTRY_VERIFY(dialog->isValid());
        QCOMPARE(m_server.requests().size(), 1);
        const auto &r = m_server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/entregas/extension/login"));
        // The token travels in this header only; the body is checked to be empty below.
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-12345"));
        QVERIFY(r.body.isEmpty());
        // The store's own session stays with the backend.
        for (const QByteArray &value : r.headers)
            QVERIFY(!value.contains("api-token"));
    }

    void typingAfterASuccessfulTestBringsBackTestar()
    {
        m_server.onJson("POST", "/entregas/extension/login", 200, "{}");
        auto *dialog = openDialog();
        type(dialog, QStringLiteral("tok-12345"));
        dialog->testButton()->click();
        QTRY_VERIFY(dialog->isValid());
        QVERIFY(shows(dialog->validText()));
        QCOMPARE(dialog->validText()->text(), QStringLiteral("O Token informado é válido!"));
        QVERIFY(shows(dialog->saveButton()));
        QVERIFY(!shows(dialog->testButton()));

        // One more key makes it "tok-123456", a token that was never tested, so the earlier
        // success must no longer allow saving.
        QTest::keyClick(dialog->tokenField()->lineEdit(), Qt::Key_6);
        QVERIFY(!dialog->isValid());
        QVERIFY(!shows(dialog->validText()));
        QVERIFY(shows(dialog->testButton()));
        QVERIFY(!shows(dialog->saveButton()));
    }

    void failedChecksLeaveTestar_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << "401";
        QTest::newRow("server error") << "500";
        QTest::newRow("no answer") << "hang";
        QTest::newRow("nobody listening") << "refused";
    }
    void failedChecksLeaveTestar()
    {
        QFETCH(QString, kind);
        // Keeps the row "no answer" short: the server never replies there, and the request ends by
        // the timeout after 300 ms.
        ScopedEnv timeout("RIDODOR_HTTP_TIMEOUT_MS", "300");
        // Only the last row needs another address. It is declared out here so that the override
        // lasts beyond the else branch, until the service has been built and used.
        std::optional<ScopedEnv> address;
        if (kind == QLatin1String("401"))
            m_server.on("POST", "/entregas/extension/login", {401, R"({"message":"Token inválido."})"});
        else if (kind == QLatin1String("500"))
            m_server.on("POST", "/entregas/extension/login", {500, {}});
        else if (kind == QLatin1String("hang"))
            m_server.on("POST", "/entregas/extension/login", {200, {}, "application/json", true});
        else
            address.emplace("RIDODOR_ENTREGAS_URL", "http://127.0.0.1:9/entregas/");
        // Built after the variables are set, so that it sees them. All four failures must end as a
        // plain false and not as an exception.
        EntregasExpressasService service;
        QVERIFY(!TestTasks::run(service.checkToken(QStringLiteral("tok-12345"))));
    }

    // A redirect answer carries the token nowhere: the check reads it as a refusal.
    void redirectIsNotFollowed()
    {
        // The fake server cannot send a Location header; a tiny raw server does.
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        const QByteArray location = m_elsewhere.url(QStringLiteral("/steal")).toUtf8();
        // The server object is also the context of the connection, so the lambda, which holds a
        // reference to it, cannot run once it is destroyed. The address is copied for the inner
        // lambda.
        connect(&raw, &QTcpServer::newConnection, &raw, [&raw, location] {
            QTcpSocket *socket = raw.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, location] {
                socket->readAll();
                // A 307 asks the client to repeat the same method at the new address, so a client
                // that followed it would send the POST to the other server.
                socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location
                              + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                // Closes only after the pending bytes have been written, so the answer is not cut
                // off.
                socket->disconnectFromHost();
            });
        });
        // Here the address goes in through the constructor, which leaves the environment as
        // pointAt() set it.
        EntregasExpressasService service(QStringLiteral("http://127.0.0.1:%1/entregas/").arg(raw.serverPort()));
        QVERIFY(!TestTasks::run(service.checkToken(QStringLiteral("tok-12345"))));
        // A followed redirect could arrive after the result is known, so wait a little before
        // checking that nothing came.
        QTest::qWait(50);
        QVERIFY(m_elsewhere.requests().isEmpty());
    }

    void tokenNeverLogged()
    {
        // Turns debug output on for these categories, so that the most detailed lines are searched
        // as well.
        QLoggingCategory::setFilterRules(QStringLiteral("ridodor.*.debug=true"));
        g_entregasLog.clear();
        const auto previous = qInstallMessageHandler(captureEntregasLog);
        {
            // Two ways to fail are logged: an answer that refuses the token, and a connection that
            // nobody takes. The inner block ends both services while the handler is still in
            // place, so lines written as they are destroyed are collected too.
            m_server.on("POST", "/entregas/extension/login", {401, R"({"message":"Token inválido."})"});
            EntregasExpressasService refused;
            TestTasks::run(refused.checkToken(QStringLiteral("segredo-12345")));
            EntregasExpressasService nobody(QStringLiteral("http://127.0.0.1:9/entregas/"));
            TestTasks::run(nobody.checkToken(QStringLiteral("segredo-12345")));
        }
        // The old handler goes back before any QVERIFY, because a failing check returns from the
        // function and would leave the capture installed.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("ridodor.*.debug=false"));
        QVERIFY(!g_entregasLog.isEmpty()); // the calls were logged...
        for (const QString &line : g_entregasLog)
            QVERIFY2(!line.contains(QLatin1String("segredo")), qPrintable(line)); // ...without the token
    }

    // The field changed while the check was out: its answer is about another token.
    void lateAnswerForAnOlderTokenIsIgnored()
    {
        // The answer has to be slow enough for the key press below to come first.
        m_server.on("POST", "/entregas/extension/login", {200, "{}", "application/json", false, -1, 200});
        auto *dialog = openDialog();
        type(dialog, QStringLiteral("tok-12345"));
        dialog->testButton()->click();
        QTRY_VERIFY(dialog->isValidating());
        // The field now holds "tok-123459" while the answer on its way is about "tok-12345".
        // Although that answer is a success, the dialog must not become valid.
        QTest::keyClick(dialog->tokenField()->lineEdit(), Qt::Key_9);
        QTRY_VERIFY(!dialog->isValidating());
        QVERIFY(!dialog->isValid());
        QVERIFY(shows(dialog->testButton()));
    }

    void saveGoesThroughTheAccountUpdate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("active");
        QTest::newRow("tested token") << "tok-12345" << true;
        QTest::newRow("empty: unlinks") << "" << false;
    }
    void saveGoesThroughTheAccountUpdate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, active);
        // The account starts linked with another token, so both rows have something to change, and
        // the old token must not turn up in the check.
        signIn(QStringLiteral("velho-token"), true);
        m_server.onJson("POST", "/entregas/extension/login", 200, "{}");
        // Empty text becomes nullopt, which serves both as the backend's answer and as the value
        // expected in the request.
        const std::optional<QString> saved = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
        m_server.onJson("PUT", "/api/user", 200, userAnswer(saved));
        auto *card = new EntregasExpressasItem();
        m_window->navigator->replaceAll(card);
        QCOMPARE(card->statusText(), QStringLiteral("Ativa"));
        card->editButton()->click();
        QTRY_VERIFY(m_window->root->findChild<ConfigEntregasExpressasDialog *>());
        auto *dialog = m_window->root->findChild<ConfigEntregasExpressasDialog *>();
        type(dialog, typed);
        // Only a typed token needs the check. For the empty field Salvar is offered straight away,
        // as buttonRule shows.
        if (!typed.isEmpty()) {
            dialog->testButton()->click();
            QTRY_VERIFY(dialog->isValid());
        }
        dialog->saveButton()->click();
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());

        const auto puts = m_server.requestsTo(QStringLiteral("/api/user"));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().method, QByteArray("PUT"));
        QCOMPARE(puts.first().header("authorization"), QByteArray("Bearer api-token"));
        const Json body = Json::parse(puts.first().body.toStdString());
        // Unlinking is sent as a JSON null and not as an empty string; a default Json() is null.
        QVERIFY(body["entregas_expressas_token"] == (saved ? Json(saved->toStdString()) : Json()));
        // The card follows the user record, so the record is waited for first and the text on the
        // card after it.
        QTRY_COMPARE(currentUser().value()->entregasExpressasActive, active);
        QTRY_COMPARE(card->statusText(), active ? QStringLiteral("Ativa") : QStringLiteral("Inativa"));
        // The courier service saw the token only for the check, the backend only in the update.
        for (const auto &r : m_server.requests()) {
            // Tells the calls apart by path: those to the courier service must carry the typed
            // token, neither the stored one nor the session's. In the row "empty" there is no such
            // call.
            if (r.path.startsWith(QLatin1String("/entregas/")))
                QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-12345"));
        }
    }

    void untestedTokenIsNotSaved()
    {
        auto *dialog = openDialog();
        type(dialog, QStringLiteral("tok-12345"));
        // The save button is hidden in this state, so save() is called directly: it must refuse an
        // untested token itself and return false.
        QVERIFY(!TestTasks::run(dialog->save()));
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/user")).isEmpty());
    }

    void failedSaveKeepsTheDialogOpen()
    {
        Timing::setScale(1.0); // the notice must outlive the checks
        m_server.onJson("PUT", "/api/user", 422, R"({"message":"Token recusado pelo servidor."})");
        auto *dialog = openDialog();
        // With no token stored the field is empty, so save() needs no check and goes straight to
        // the backend, whose 422 makes it return false.
        QVERIFY(!TestTasks::run(dialog->save()));
        QCOMPARE(AppDialog::openOn(m_window->root.get()).size(), 1);
        QVERIFY(!dialog->isSaving());
        QVERIFY(shows(dialog->saveButton()));
        QTRY_VERIFY(toastTitles(m_window->root.get()).contains(QStringLiteral("Ocorreu um erro ao processar sua solicitação")));
        QCOMPARE(currentUser().value()->entregasExpressasToken, std::nullopt);
        // The scale holds for the whole program, so it is made small again for the cases that
        // follow.
        Timing::setScale(0.001);
    }

    void cardFollowsTheUserRecord_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("active") << true << false << "Ativa" << QColor(0x1B, 0x87, 0x3F);
        QTest::newRow("active, dark") << true << true << "Ativa" << QColor(0x4A, 0xDE, 0x80);
        QTest::newRow("inactive") << false << false << "Inativa" << QColor(0x6B, 0x68, 0x69);
        QTest::newRow("inactive, dark") << false << true << "Inativa" << QColor(0x9A, 0x98, 0x99);
    }
    void cardFollowsTheUserRecord()
    {
        QFETCH(bool, active);
        QFETCH(bool, dark);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // The theme is set before the card is created, so its first drawing already uses the
        // colours of the row.
        AppColors::setDark(dark);
        signIn(active ? std::optional<QString>(QStringLiteral("tok")) : std::nullopt, active);
        EntregasExpressasItem card;
        QCOMPARE(card.statusText(), text);
        auto *pill = card.findChild<QWidget *>(QStringLiteral("entregasExpressasStatus"));
        QVERIFY(pill);
        QCOMPARE(pill->accessibleName(), text);
        // The card is never shown, so it gets a size by hand before the pill is drawn into an
        // image.
        card.resize(300, 180);
        // The image is in device pixels, while positions in the widget are in points, hence the
        // multiplication by the ratio below: at a ratio of 2, x = 12 is read at 24.
        const QImage shot = pill->grab().toImage();
        // The dot sits 9 points in, halfway down.
        QCOMPARE(shot.pixelColor(QPoint(12, pill->height() / 2) * shot.devicePixelRatio()).rgb(), colour.rgb());
        // The theme is global as well and would otherwise carry over into the next row and the
        // next case.
        AppColors::setDark(false);
        // A heartbeat or a save replaces the record: the card redraws by itself.
        signIn(std::nullopt, !active);
        // Read without waiting, so the card must have updated by the time signIn() returns. The
        // text follows the active flag and not the token: the inactive rows turn to "Ativa"
        // although no token is set.
        QCOMPARE(card.statusText(), active ? QStringLiteral("Inativa") : QStringLiteral("Ativa"));
    }

    void cardLogoAndEdit()
    {
        EntregasExpressasItem card;
        QCOMPARE(card.logoButton()->iconSize().height(), 32);
        QVERIFY(!card.logoButton()->icon().isNull());
        // The caption is looked up by object name, so the name is part of what this case depends
        // on.
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("entregasExpressasCaption"))->text(),
                 QStringLiteral("Acompanhe e gerencie entregas em tempo real"));
        QCOMPARE(card.editButton()->text(), QStringLiteral("Editar"));
    }
};

RIDODOR_TEST_MAIN(TestStoresEntregas)
#include "test_stores_entregas.moc"
