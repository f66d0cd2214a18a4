/*
 * Opens DisputeDialog in a window, with a fake HTTP server in the place of iFood, and checks what
 * it shows, how it counts down and which request each answer sends. openDispute pins the clock,
 * starts the dialog and hands back the outcome; a test then presses buttons and compares the
 * requests the server recorded. A successful answer ends the dialog, while a failed or abandoned
 * one leaves it open for another try. The clock, the time scale, the loading overlay and the
 * orders queue are shared by the whole program, so init and cleanup put them into a known state
 * around each row.
 */
#include "test_registry.h"
#include "app_window.h"
#include "cancellation_fixtures.h"
#include "cancellation_test_kit.h"
#include "controllers/cancellation_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_dialog.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/orders/order_summary_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {
// Several labels share one object name, one for each line of the request, so a single call
// collects them all. With no such label the list is empty, which is how the tests check that a
// line is left out.
QStringList disputeTexts(QWidget *dialog, const QString &name)
{
    QStringList out;
    for (QLabel *label : dialog->findChildren<QLabel *>(name))
        out << label->text();
    return out;
}

QStringList visibleButtonTexts(DisputeDialog *dialog)
{
    QStringList out;
    for (CustomButton *button : dialog->findChild<QWidget *>(QStringLiteral("disputeButtons"))->findChildren<CustomButton *>()) {
        // Counts what the operator can see: a button that is in the row but hidden is left out.
        // The expiry test depends on this.
        if (button->isVisible())
            out << button->text();
    }
    return out;
}

QStringList toastTitles(QWidget *root)
{
    QStringList out;
    for (ToastCard *card : root->findChildren<ToastCard *>())
        out << card->title();
    return out;
}
} // namespace

class TestCancellationDispute : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    std::unique_ptr<AppWindow> m_window;
    FakeHttpServer m_ifood;
    // The dialog gets this as a raw pointer, so it has to outlive the window the dialog lives in.
    std::unique_ptr<CancellationController> m_controller;

    QWidget *root() const { return m_window->root.get(); }

    // Returns once the dialog is found and leaves it in *dialog. The outcome turns done when the
    // dialog closes for whatever reason, so done alone doesn't prove that an answer was sent.
    std::shared_ptr<DialogOutcome<bool>> openDispute(const DisputeFixture &fixture, DisputeDialog **dialog)
    {
        // Pinned before the dialog starts, so that the remaining time is counted from the
        // fixture's own time and not from the real clock.
        AppClock::pin(fixture.now);
        auto out = startDialog([](QWidget *r, IfoodHandshakeDispute d, CancellationController *c) -> QCoro::Task<bool> {
            co_await DisputeDialog::open(r, d, DisputeFixture::order(), DisputeFixture::ifoodConnection(), c);
            co_return true;
        }(root(), fixture.dispute(), m_controller.get()));
        // QTRY_VERIFY leaves with a bare return when it fails, which a function with a return
        // value can't contain, so it runs inside a small void lambda. After a failure *dialog is
        // null and the calling test still goes on.
        [&] { QTRY_VERIFY((*dialog = root()->findChild<DisputeDialog *>())); }();
        return out;
    }

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
        QVERIFY(m_ifood.start());
        // The client's own iFood address, as the product reads it: the answers and the poll that
        // follows them come here.
        qputenv("RIDODOR_IFOOD_URL", m_ifood.url(QStringLiteral("/ifood/")).toUtf8());
    }

    void init()
    {
        // Starts from an empty record, so that checks such as "nothing sent" or "exactly one
        // request" concern the current row alone.
        m_ifood.reset();
        // The disputed order has to be in the queue, because answering marks it there.
        ordersQueue().setValue({DisputeFixture::order()});
        m_controller = std::make_unique<CancellationController>();
        m_window = std::make_unique<AppWindow>(QSize(1100, 760));
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }

    void cleanup()
    {
        // The window goes first: a dialog still open in it holds a pointer to the controller.
        m_window.reset();
        m_controller.reset();
        // The overlay is reached through static calls and not through the window, so it is hidden
        // separately in case a test stopped while it was showing.
        LoadingOverlay::hide();
        AppClock::unpin();
        // Some tests slow time down to 0.01 or 0.05. Without this the following ones would run at
        // their pace.
        Timing::setScale(0.001);
    }

    void showsTheRequestItemsAndOptions()
    {
        DisputeFixture fixture;
        // Amounts are centavos: 5180 shows as R$ 51,80 and 1234567 as R$ 12.345,67. The amount is
        // shown as given and not multiplied by the quantity, so three units still read R$
        // 12.345,67. The two "gone" ids have no name to show and get "Nome não encontrado".
        fixture.items = {DisputeFixture::item("item-burger", 2, 5180, "Veio frio"), DisputeFixture::item("item-gone", 1, 300)};
        fixture.garnishItems = {DisputeFixture::garnish("garnish-bacon", 1, 450, "Faltou"),
                                DisputeFixture::garnish("garnish-gone", 3, 1234567)};
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        QCOMPARE(AppDialog::openOn(root()).first()->accessibleName(), QStringLiteral("Negociação de cancelamento de pedido"));
        const QDateTime created = fixture.dispute().createdAt;
        // The expected text is converted to local time here as well, so the check holds in any
        // time zone.
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeCreatedAt")),
                 QStringList{QStringLiteral("Data da Solicitação: ") + AppDates::dateTimeToString(created.toLocalTime())});
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeAction")), QStringList{QStringLiteral("Solicitação: Cancelamento")});
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeMessage")), QStringList{QStringLiteral("Motivo: Pedido chegou frio")});
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeLine")),
                 QStringList({QStringLiteral("2x - X-Burguer - R$ 51,80"), QStringLiteral("1x - Nome não encontrado - R$ 3,00"),
                              QStringLiteral("1x - Bacon extra - R$ 4,50"),
                              QStringLiteral("3x - Nome não encontrado - R$ 12.345,67")}));
        // Four lines but two reasons: an item without a reason gets no empty line under it.
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeLineReason")),
                 QStringList({QStringLiteral("Veio frio"), QStringLiteral("Faltou")}));
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeItemsHeading")), QStringList{QStringLiteral("Itens")});
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeOptionsHeading")), QStringList{QStringLiteral("Opcionais")});
        // A divider before "Itens", one after the items, one after the options.
        QCOMPARE(dialog->findChildren<QFrame *>(QStringLiteral("disputeDivider")).size(), 3);
        // Without evidence pictures the section isn't built at all, rather than left empty.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("disputeEvidence")));

        // The order itself, read only, in its own dialog above.
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeOrderDetails")));
        QTRY_COMPARE(AppDialog::openOn(root()).size(), 2);
        // last() is the dialog opened most recently, which lies above the dispute.
        QCOMPARE(AppDialog::openOn(root()).last()->accessibleName(), QStringLiteral("Pedido #4821 via IFood"));
        QVERIFY(root()->findChild<OrderSummaryView *>());
    }

    void optionsAloneGetTheirOwnDivider()
    {
        DisputeFixture fixture;
        // A single element in plain braces could be taken as a copy of that element. Json::array
        // makes sure that it is an array of one.
        fixture.garnishItems = Json::array({DisputeFixture::garnish("garnish-bacon", 1, 450)});
        DisputeDialog *dialog = nullptr;
        openDispute(fixture, &dialog);
        QVERIFY(disputeTexts(dialog, QStringLiteral("disputeItemsHeading")).isEmpty());
        // One fewer than with items and options together, since there is no items block to close.
        QCOMPARE(dialog->findChildren<QFrame *>(QStringLiteral("disputeDivider")).size(), 2);
    }

    void requestLabel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown"); // empty: no line
        QTest::addRow("cancellation") << QStringLiteral("CANCELLATION") << QStringLiteral("Solicitação: Cancelamento");
        QTest::addRow("partial") << QStringLiteral("PARTIAL_CANCELLATION") << QStringLiteral("Solicitação: Cancelamento Parcial");
        QTest::addRow("refund") << QStringLiteral("PROPOSED_AMOUNT_REFUND") << QStringLiteral("Solicitação: Reembolso de valor proposto");
        QTest::addRow("time") << QStringLiteral("PROPOSED_ADDITIONAL_TIME") << QStringLiteral("Solicitação: Adicional de tempo proposto");
        QTest::addRow("unknown") << QStringLiteral("SOMETHING_ELSE") << QString();
    }

    void requestLabel()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        DisputeFixture fixture;
        fixture.action = action;
        DisputeDialog *dialog = nullptr;
        openDispute(fixture, &dialog);
        // For an unknown action the expected list is empty, not a list with an empty text: the
        // label must be missing, not blank.
        QCOMPARE(disputeTexts(dialog, QStringLiteral("disputeAction")), shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    // Part of a second is rounded up, so 1 ms still reads 00:01 and 00:00 means that the time is
    // really over. Minutes don't turn into hours: 3601000 ms is 3601 s, or 60 minutes and 1
    // second, shown as 60:01.
    void remainingTimeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::addRow("over") << qint64(0) << QStringLiteral("00:00");
        QTest::addRow("a part of a second") << qint64(1) << QStringLiteral("00:01");
        QTest::addRow("one minute") << qint64(60000) << QStringLiteral("01:00");
        QTest::addRow("past an hour") << qint64(3601000) << QStringLiteral("60:01");
    }

    void remainingTimeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(DisputeDialog::formatRemaining(ms), text);
    }

    // The dialog gives up 5 s before the deadline. 65000 ms leaves 60 s, shown as 01:00, and 65500
    // ms leaves 60.5 s, rounded up to 01:01. Exactly 5000 ms leaves nothing, so that row counts as
    // expired from the start.
    void expiry_data()
    {
        QTest::addColumn<qint64>("expiresInMs");
        QTest::addColumn<bool>("expiredAtOnce");
        QTest::addColumn<QString>("remaining");
        QTest::addRow("already past") << qint64(-30000) << true << QString();
        QTest::addRow("in 3 s") << qint64(3000) << true << QString();
        QTest::addRow("in exactly 5 s") << qint64(5000) << true << QString();
        QTest::addRow("in 65 s") << qint64(65000) << false << QStringLiteral("Tempo restante: 01:00");
        QTest::addRow("in 65.5 s") << qint64(65500) << false << QStringLiteral("Tempo restante: 01:01");
    }

    void expiry()
    {
        QFETCH(qint64, expiresInMs);
        QFETCH(bool, expiredAtOnce);
        QFETCH(QString, remaining);
        DisputeFixture fixture;
        fixture.expiresInMs = expiresInMs;
        fixture.alternatives = Json::array({DisputeFixture::alternative("a1", "REFUND")});
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        auto *expiredLabel = dialog->findChild<QLabel *>(QStringLiteral("disputeExpired"));
        auto *remainingLabel = dialog->findChild<QLabel *>(QStringLiteral("disputeRemaining"));
        // Checked without a retry: a dispute with no time left must be expired as soon as the
        // dialog can be found, with no moment in which it could be answered.
        if (expiredAtOnce) {
            QVERIFY(dialog->isExpired());
        } else {
            QVERIFY(!dialog->isExpired());
            QVERIFY(remainingLabel->isVisible());
            QCOMPARE(remainingLabel->text(), remaining);
            QCOMPARE(visibleButtonTexts(dialog), QStringList({QStringLiteral("Aceitar"), QStringLiteral("Recusar"), QStringLiteral("Reembolso")}));
            QVERIFY(!expiredLabel->isVisible());
            // The count-down runs on the scaled clock and ends 5 s before iFood's deadline.
            QTRY_VERIFY(dialog->isExpired());
            // The remaining time stops at exactly 0 and doesn't go on into the 5 s margin.
            QCOMPARE(dialog->remainingMs(), qint64(0));
        }
        QVERIFY(expiredLabel->isVisible());
        QCOMPARE(expiredLabel->text(), QStringLiteral("TEMPO EXPIRADO"));
        QVERIFY(!remainingLabel->isVisible());
        // All three answer buttons are gone and closing is the one thing left to do.
        QCOMPARE(visibleButtonTexts(dialog), QStringList{QStringLiteral("Fechar")});
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeClose")));
        QTRY_VERIFY(out->done);
        // Closing an expired dispute must not reach iFood. The check covers requests to any
        // address, not just the answers.
        QVERIFY(m_ifood.requests().isEmpty());
    }

    // The count-down is the dialog's: closing mid-way leaves no timer behind.
    void countDownStopsWithTheDialog()
    {
        // With the 5 s margin, 8 s leave 3 s to count, which take about 30 ms at this scale. The 5
        // ms wait below therefore ends in the middle of the count-down.
        Timing::setScale(0.01);
        DisputeFixture fixture;
        fixture.expiresInMs = 8000;
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        // A QPointer turns null when its object is destroyed, so it can be checked after the
        // window is gone, when the plain pointer no longer may be used.
        QPointer<DisputeDialog> watch = dialog;
        QTest::qWait(5);
        QVERIFY(!dialog->isExpired());
        m_window.reset();
        // Losing the window has to end the waiting coroutine as well, not just delete the widget.
        QTRY_VERIFY(out->done);
        QVERIFY(!watch);
        m_window = std::make_unique<AppWindow>();
    }

    void buttonRowWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("alternatives");
        QTest::addColumn<QStringList>("labels");
        QTest::addRow("none") << 1100 << 0 << QStringList({QStringLiteral("Aceitar"), QStringLiteral("Recusar")});
        QTest::addRow("two") << 1100 << 2
                             << QStringList({QStringLiteral("Aceitar"), QStringLiteral("Recusar"), QStringLiteral("Atraso"),
                                             QStringLiteral("Reembolso")});
        QTest::addRow("three, wide window") << 1600 << 3
                                            << QStringList({QStringLiteral("Aceitar"), QStringLiteral("Recusar"), QStringLiteral("Atraso"),
                                                            QStringLiteral("Reembolso"), QStringLiteral("Voucher/Desconto")});
    }

    void buttonRowWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, alternatives);
        QFETCH(QStringList, labels);
        // Takes the place of the window made by init, because the width changes from row to row.
        // The height of 800 is what the body limit at the end is halved from.
        m_window = std::make_unique<AppWindow>(QSize(windowWidth, 800));
        QVERIFY(QTest::qWaitForWindowExposed(root()));
        DisputeFixture fixture;
        const Json offered = {DisputeFixture::alternative("a1", "ADDITIONAL_TIME"), DisputeFixture::alternative("a2", "REFUND"),
                              DisputeFixture::alternative("a3", "BENEFIT")};
        // Takes the first ones offered, so the row with two gets the delay and the refund but no
        // voucher.
        for (int i = 0; i < alternatives; ++i)
            fixture.alternatives.push_back(offered[i]);
        DisputeDialog *dialog = nullptr;
        openDispute(fixture, &dialog);
        QCOMPARE(visibleButtonTexts(dialog), labels);
        // 80 % of the window, at most 1000, and 0.9 of that shared by the buttons.
        const int dialogWidth = std::min(1000, int(windowWidth * 0.8));
        QTRY_COMPARE(AppDialog::openOn(root()).first()->card()->width(), dialogWidth);
        // Accept and reject always take part, hence the 2. At 1100 the dialog is 880 wide and 792
        // are shared: 396 each for two buttons, 198 each for four. At 1600 the width stops at
        // 1000, so five buttons get 180 each.
        const int each = int(dialogWidth * 0.9 / (alternatives + 2));
        for (CustomButton *button : dialog->answerButtons())
            QTRY_COMPARE(button->width(), each);
        // The body never takes more than half the window; it scrolls instead.
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("disputeBody"))->height() <= 800 / 2);
    }

    void alternativeButtonsTakeTheirColour()
    {
        DisputeFixture fixture;
        fixture.alternatives = {DisputeFixture::alternative("a1", "ADDITIONAL_TIME"), DisputeFixture::alternative("a2", "REFUND"),
                                DisputeFixture::alternative("a3", "BENEFIT")};
        DisputeDialog *dialog = nullptr;
        openDispute(fixture, &dialog);
        // Accept and reject come first, then the alternatives in the order offered, so index 2 is
        // the delay, 3 the refund and 4 the voucher.
        const auto buttons = dialog->answerButtons();
        QCOMPARE(buttons[0]->backgroundColor(), AppColors::success());
        QCOMPARE(buttons[1]->backgroundColor(), AppColors::danger());
        QCOMPARE(buttons[2]->backgroundColor(), QColor(0x1B873F));
        QCOMPARE(buttons[3]->backgroundColor(), AppColors::info());
        QCOMPARE(buttons[4]->backgroundColor(), QColor(0xC4441F));
    }

    void acceptWithoutReasonsSendsAtOnce()
    {
        Timing::setScale(0.05); // the notice stays 300 ms: long enough to be read here
        FakeHttpServer::Response created;
        created.status = 201;
        created.body = "{}";
        // Holds the answer back so that the overlay and the mark can be seen before it arrives.
        created.delayMs = 150;
        m_ifood.on("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"), created);
        DisputeFixture fixture;
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        Order other;
        other.id = 5;
        // The disputed order is put first on purpose. Finding it last afterwards, with the size
        // still 2, shows that it was moved to the end with its mark and not added a second time.
        ordersQueue().setValue({DisputeFixture::order(), other});

        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAccept")));
        // No reason dialog; the overlay and the board's progress mark while iFood answers.
        QVERIFY(!root()->findChild<ReasonChoiceDialog *>());
        QTRY_VERIFY(LoadingOverlay::isVisible());
        QCOMPARE(LoadingOverlay::message(), QStringLiteral("Respondendo a solicitação..."));
        QCOMPARE(ordersQueue().value().size(), 2);
        QCOMPARE(ordersQueue().value().last().id, std::optional<qint64>(9001));
        // Exact equality works because the clock is pinned to fixture.now.
        QCOMPARE(ordersQueue().value().last().statusChangeStartedAt, std::optional<QDateTime>(fixture.now));

        QTRY_VERIFY(out->done);
        QVERIFY(!LoadingOverlay::isVisible());
        QVERIFY(toastTitles(root()).contains(QStringLiteral("Solicitação respondida com sucesso!")));
        const auto sent = m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        // With no reason to give, the body is still an empty JSON object and not an empty body.
        QCOMPARE(sent[0].body, QByteArray("{}"));
        // The token belongs to the fixture's iFood connection, so the answer is sent in the name
        // of that store.
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer tok-ifood-31"));
    }

    void acceptAsksTheReasonWhenTheDisputeListsThem()
    {
        m_ifood.onJson("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"), 201, "{}");
        DisputeFixture fixture;
        // Listing reasons is what brings up the choice dialog: the fixture of the test above lists
        // none, and accepting there sends at once.
        fixture.acceptReasons = {QStringLiteral("LACK_OF_DRIVERS"), QStringLiteral("HIGH_STORE_DEMAND")};
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);

        // Closed without a choice: nothing is sent and the dispute stays open.
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAccept")));
        ReasonChoiceDialog *reason = nullptr;
        QTRY_VERIFY((reason = root()->findChild<ReasonChoiceDialog *>()));
        // last() is the reason dialog. first() would be the dispute below it, and closing that
        // would end the whole test case.
        pressButton(AppDialog::openOn(root()).last()->findChild<QToolButton *>(QStringLiteral("dialogClose")));
        // The closed dialog has to be gone before accept is pressed again, or the next search
        // could find the old one.
        QTRY_VERIFY(!root()->findChild<ReasonChoiceDialog *>());
        QTest::qWait(20);
        QVERIFY(m_ifood.requests().isEmpty());
        QVERIFY(!out->done);

        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAccept")));
        QTRY_VERIFY((reason = root()->findChild<ReasonChoiceDialog *>()));
        reason->select()->comboBox()->setCurrentIndex(0); // "Alta demanda na loja.", first in table order
        pressButton(reason->continueButton());
        QTRY_VERIFY(out->done);
        const auto sent = m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"));
        QCOMPARE(sent.size(), 1);
        // The dispute names LACK_OF_DRIVERS first, yet index 0 sends HIGH_STORE_DEMAND, so the
        // index follows the list on screen.
        QCOMPARE(sent[0].body, QByteArray("{\"reason\":\"HIGH_STORE_DEMAND\"}"));
    }

    void rejectSendsTheTypedReason()
    {
        m_ifood.onJson("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/reject"), 201, "{}");
        DisputeFixture fixture;
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeReject")));
        ReasonTextDialog *reason = nullptr;
        QTRY_VERIFY((reason = root()->findChild<ReasonTextDialog *>()));
        QCOMPARE(reason->findChild<QLabel *>(QStringLiteral("reasonLead"))->text(), QStringLiteral("Digite o motivo da rejeição"));
        // The quotes and the accent are there to test how the text is written into JSON.
        reason->field()->textEdit()->insertPlainText(QStringLiteral("Saiu \"quente\" às 18h"));
        pressButton(reason->findChild<CustomButton *>(QStringLiteral("reasonContinue")));
        QTRY_VERIFY(out->done);
        const auto sent = m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/reject"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, QByteArray("{\"reason\":\"Saiu \\\"quente\\\" às 18h\"}"));
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer tok-ifood-31"));
    }

    void alternativeSendsItsMetadata()
    {
        m_ifood.onJson("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/alternatives/alt-refund"), 201, "{}");
        DisputeFixture fixture;
        fixture.alternatives = {DisputeFixture::alternative("alt-time", "ADDITIONAL_TIME"),
                                DisputeFixture::alternative("alt-refund", "REFUND")};
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        // The number in the name counts from 0 in the order offered, so 1 is the refund. The path
        // checked below has to carry that alternative's id.
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAlternative1")));
        DisputeAlternativeDialog *offer = nullptr;
        QTRY_VERIFY((offer = root()->findChild<DisputeAlternativeDialog *>()));
        QTest::keyClicks(offer->amountField()->lineEdit(), QStringLiteral("1234"));
        QCOMPARE(offer->amountField()->text(), QStringLiteral("R$ 12,34"));
        pressButton(offer->continueButton());
        QTRY_VERIFY(out->done);
        const auto sent = m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/alternatives/alt-refund"));
        QCOMPARE(sent.size(), 1);
        // The amount dialog supplies the metadata part, and the alternative's type is put around
        // it. R$ 12,34 travels as the text "1234".
        QCOMPARE(sent[0].body, QByteArray("{\"type\":\"REFUND\",\"metadata\":{\"amount\":{\"value\":\"1234\",\"currency\":\"BRL\"}}}"));
    }

    // Everything an answer needs is reachable from the keyboard; Escape never drops a dispute.
    void answeredFromTheKeyboard()
    {
        m_ifood.onJson("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/reject"), 201, "{}");
        // Keyboard focus exists just in an active window. Without this focusWidget() could be null
        // in the lines below.
        QVERIFY(m_window->activate());
        DisputeFixture fixture;
        // The picture is here as a stop on the way through the dialog with Tab; it doesn't have to
        // load for that.
        fixture.evidenceUrls = {QStringLiteral("http://127.0.0.1:9/a.png")};
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Time for a wrong close to happen before the open dialogs are counted.
        QTest::qWait(20);
        QCOMPARE(AppDialog::openOn(root()).size(), 1);

        QStringList reached;
        auto *reject = dialog->findChild<CustomButton *>(QStringLiteral("disputeReject"));
        // Limited to 8 steps, so that a broken tab order fails with the list of stops it went
        // through and doesn't loop for ever.
        for (int i = 0; i < 8 && QApplication::focusWidget() != reject; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->accessibleName();
        }
        QVERIFY2(QApplication::focusWidget() == reject, qPrintable(reached.join(QStringLiteral(", "))));
        QVERIFY(reached.contains(QStringLiteral("Abrir evidência 1")));
        QTest::keyClick(reject, Qt::Key_Space);
        ReasonTextDialog *reason = nullptr;
        QTRY_VERIFY((reason = root()->findChild<ReasonTextDialog *>()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reason->field()->textEdit()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Pedido saiu no horario"));
        // Tab has to leave the editor for the continue button, and Space then presses it. If the
        // editor kept the Tab as text, Space would be typed too and no answer would be sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(out->done);
        QCOMPARE(m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/reject")).size(), 1);
    }

    void aFailedAnswerKeepsTheDialogForAnotherTry()
    {
        // Slower than usual, so that the error notice stays up long enough to be found.
        Timing::setScale(0.05);
        FakeHttpServer::Response refused;
        refused.status = 409;
        refused.body = "{\"message\":\"Disputa já encerrada\"}";
        // Two answers for the same address are used up in order: the first press gets the 409, the
        // second the 201.
        m_ifood.on("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"), refused);
        m_ifood.onJson("POST", QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept"), 201, "{}");
        DisputeFixture fixture;
        DisputeDialog *dialog = nullptr;
        auto out = openDispute(fixture, &dialog);
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAccept")));
        QTRY_VERIFY(toastTitles(root()).contains(QStringLiteral("Erro ao tentar responder a solicitação!")));
        QVERIFY(!LoadingOverlay::isVisible());
        // Leaves time for a late close, so that the checks below prove that the dialog really
        // stays.
        QTest::qWait(20);
        QVERIFY(!out->done);
        QCOMPARE(AppDialog::openOn(root()).size(), 1);
        // The mark stays until the polling clean-up takes it.
        QVERIFY(ordersQueue().value().last().statusChangeStartedAt.has_value());

        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("disputeAccept")));
        QTRY_VERIFY(out->done);
        // One request for each press: the failed answer isn't repeated on its own.
        QCOMPARE(m_ifood.requestsTo(QStringLiteral("/ifood/order/v1.0/disputes/disp-1/accept")).size(), 2);
    }
};

RIDODOR_TEST_MAIN(TestCancellationDispute)
#include "test_cancellation_dispute.moc"
