/*
 * Drives the reason, storefront and alternative dialogs as an operator would. A test starts a
 * dialog's coroutine with startDialog, looks the widget up under the window's root, types or
 * clicks, and reads the answer from the shared outcome. Refused input must leave the dialog open
 * with an error text and done still false, while closing the dialog or losing its window must end
 * it with nothing to send. init builds a new window for each data row and cleanup destroys it, so
 * a dialog left open by one row can't be found by the next.
 */
#include "test_registry.h"
#include "app_window.h"
#include "cancellation_test_kit.h"
#include "core/timing.h"
#include "helpers/app_dialog.h"
#include "helpers/app_dialogs.h"
#include "models/ifood/ifood_dispute_alternative.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "models/order.h"
#include "test_env.h"
#include "main/app_root.h"
#include "views/components/dialogs/dialog_cancellation_prompt.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/dialogs/storefront_cancel_dialog.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <stdexcept>

using OptText = std::optional<QString>;
// Makes the optional string known to Qt's meta-type system, so that it can be a data column and be
// read back with QFETCH. A row can then tell "no reason" apart from an empty text.
Q_DECLARE_METATYPE(OptText)

namespace {
IfoodCancelReason ifoodReason(const QString &code, const QString &description)
{
    IfoodCancelReason reason;
    reason.cancelCodeId = code;
    reason.description = description;
    return reason;
}

// Clicks the row of the open list that shows `text`.
void pickFromList(CustomSelect *select, const QString &text)
{
    // The list must already be open, or be opening, when this is called. The check macros return
    // from this helper alone, so after a failed pick the calling test runs on with the failure
    // recorded.
    QComboBox *combo = select->comboBox();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const int row = combo->findText(text);
    // findText gives -1 when no row shows the text. The message then names the text that was
    // looked for.
    QVERIFY2(row >= 0, qPrintable(text));
    // The keyboard picks it: a click right after the list opens is taken for the opening click.
    view->setCurrentIndex(view->model()->index(row, 0));
    // Return takes the current row and closes the list. Setting the current index of the view
    // alone would not change the combo's choice.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentText(), text);
}

// Reads the rows from the combo box and not from its popup, so it works with the list closed too.
QStringList listTexts(CustomSelect *select)
{
    QStringList out;
    for (int i = 0; i < select->comboBox()->count(); ++i)
        out << select->comboBox()->itemText(i);
    return out;
}
} // namespace

class TestCancellationDialogs : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Held by pointer because init replaces the window, cleanup drops it, and one test destroys it
    // while dialogs are open.
    std::unique_ptr<AppWindow> m_window;

    // Not to be called while m_window is empty, as it is between a reset and the next make_unique.
    QWidget *root() const { return m_window->root.get(); }

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }

    void init()
    {
        m_window = std::make_unique<AppWindow>(QSize(1100, 760));
        // Mouse clicks and the visibility checks in the tests rely on a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }

    void cleanup()
    {
        // Destroying the window takes with it any dialog a row left open, such as the refused
        // rows, which end without closing theirs.
        m_window.reset();
        Timing::setScale(0.001);
    }

    // The minimum of five is counted without the blanks at either end: "  abcd  " is eight
    // characters long but counts as four and is refused. A text of blanks alone counts as empty
    // and gets the "required" message, not the "too short" one.
    void freeTextReasonIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addRow("nothing") << QString() << QStringLiteral("Campo obrigatório");
        QTest::addRow("blanks only") << QStringLiteral("      ") << QStringLiteral("Campo obrigatório");
        QTest::addRow("one character") << QStringLiteral("a") << QStringLiteral("Digite pelo menos 5 caracteres");
        QTest::addRow("four characters") << QStringLiteral("abcd") << QStringLiteral("Digite pelo menos 5 caracteres");
        QTest::addRow("four inside blanks") << QStringLiteral("  abcd  ") << QStringLiteral("Digite pelo menos 5 caracteres");
        QTest::addRow("five characters") << QStringLiteral("abcde") << QString();
        QTest::addRow("a sentence") << QStringLiteral("Cliente pediu pelo telefone") << QString();
    }

    void freeTextReasonIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto out = startDialog(ReasonTextDialog::ask(root()));
        ReasonTextDialog *dialog = nullptr;
        // The dialog may appear after startDialog has returned, so the search is repeated until it
        // succeeds. The assignment inside the condition leaves the pointer set for the lines
        // below.
        QTRY_VERIFY((dialog = root()->findChild<ReasonTextDialog *>()));
        QCOMPARE(AppDialog::openOn(root()).first()->accessibleName(), QStringLiteral("Motivo do cancelamento"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("reasonLead"))->text(),
                 QStringLiteral("Digite o motivo do cancelamento"));
        QPlainTextEdit *editor = dialog->field()->textEdit();
        QVERIFY(editor); // five lines
        QTest::keyClicks(editor, typed);
        pressButton(dialog->findChild<CustomButton *>(QStringLiteral("reasonContinue")));
        if (message.isEmpty()) {
            QTRY_VERIFY(out->done);
            // Sent as typed.
            QCOMPARE(out->value, std::optional<QString>(typed));
        } else {
            // Gives a wrongly sent answer 20 ms to arrive. Checked at once, done could be false
            // just because the coroutine had not resumed yet.
            QTest::qWait(20);
            QVERIFY(!out->done);
            QCOMPARE(dialog->field()->errorText(), message);
            QVERIFY(AppDialog::openOn(root()).size() == 1);
        }
    }

    void freeTextReasonStopsAtItsLimitAndClosesEmpty()
    {
        auto out = startDialog(ReasonTextDialog::ask(root(), ReasonTextDialog::Kind::rejection));
        ReasonTextDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<ReasonTextDialog *>()));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("reasonLead"))->text(),
                 QStringLiteral("Digite o motivo da rejeição"));
        // Pasted text past 255 characters is cut.
        dialog->field()->textEdit()->insertPlainText(QString(300, QLatin1Char('x')));
        QCOMPARE(dialog->field()->text().size(), 255);
        // The field is full at 255, so the two typed letters are dropped. The comparison with 255
        // times "x" also shows that they don't push out earlier characters.
        QTest::keyClicks(dialog->field()->textEdit(), QStringLiteral("yz"));
        QCOMPARE(dialog->field()->text(), QString(255, QLatin1Char('x')));

        // The dialog's own close button: nothing comes back.
        pressButton(AppDialog::openOn(root()).first()->findChild<QToolButton *>(QStringLiteral("dialogClose")));
        QTRY_VERIFY(out->done);
        // The outcome's value starts out empty as well, so this check means something only after
        // done has turned true.
        QVERIFY(!out->value);
    }

    // Blanks around the note are cut, so "  acabou o queijo  " comes back as "acabou o queijo",
    // and a note of blanks alone comes back as no reason at all. The reason column counts only for
    // confirmed rows.
    void storefrontCancellation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<OptText>("reason");
        QTest::addRow("with a note") << QStringLiteral("  acabou o queijo  ") << QStringLiteral("storefrontCancelConfirm")
                                     << true << OptText(QStringLiteral("acabou o queijo"));
        QTest::addRow("blanks send no reason") << QStringLiteral("   ") << QStringLiteral("storefrontCancelConfirm")
                                               << true << OptText();
        QTest::addRow("no note") << QString() << QStringLiteral("storefrontCancelConfirm") << true << OptText();
        QTest::addRow("back") << QStringLiteral("acabou o queijo") << QStringLiteral("storefrontCancelBack") << false
                              << OptText();
    }

    void storefrontCancellation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, confirmed);
        QFETCH(OptText, reason);
        // Through the prompt the order workflow calls: it gives the order with the reason written in.
        DialogCancellationPrompt prompt(root());
        auto order = std::make_shared<Order>();
        order->displayId = QStringLiteral("4821");
        // An older reason is set beforehand to see what the answer does to it. Confirming with
        // blanks must clear it, while going back must leave "antigo" in place.
        order->cancellationReason = QStringLiteral("antigo");
        // The coroutine holds its own shared pointer to the order, and writes the answered copy
        // over it only if there was an answer. Its bool result tells confirming from going back.
        auto out = startDialog([](DialogCancellationPrompt *p, std::shared_ptr<Order> o) -> QCoro::Task<bool> {
            const std::optional<Order> answered = co_await p->storefrontCancellation(*o);
            if (answered)
                *o = *answered;
            co_return answered.has_value();
        }(&prompt, order));
        StorefrontCancelDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<StorefrontCancelDialog *>()));
        QCOMPARE(AppDialog::openOn(root()).first()->accessibleName(), QStringLiteral("Cancelar o pedido #4821?"));
        QCOMPARE(dialog->field()->hint(), QStringLiteral("Motivo (opcional). Ex.: acabou o ingrediente"));
        QTest::keyClicks(dialog->field()->textEdit(), typed);
        // The object name comes from the row. Searching by the common base class finds the button
        // whichever kind of button it is.
        pressButton(dialog->findChild<QAbstractButton *>(button));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, confirmed);
        if (confirmed)
            QCOMPARE(order->cancellationReason, reason);
        else
            QCOMPARE(order->cancellationReason, std::optional<QString>(QStringLiteral("antigo")));
    }

    void storefrontCancellationClosedOutsideIsBack()
    {
        auto out = startDialog(StorefrontCancelDialog::ask(root(), QStringLiteral("77")));
        QTRY_COMPARE(AppDialog::openOn(root()).size(), 1);
        // The click goes to the AppDialog widget itself, near its corner and away from the card it
        // holds.
        QTest::mouseClick(AppDialog::openOn(root()).first(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value.confirmed);
    }

    void ifoodReasonsAreFetchedWhenTheListOpens()
    {
        // The count sits behind a shared pointer so that copies of the loader add to the same
        // number.
        auto calls = std::make_shared<int>(0);
        auto loader = [calls]() -> QCoro::Task<QList<IfoodCancelReason>> {
            ++*calls;
            co_return QList<IfoodCancelReason>{ifoodReason(QStringLiteral("501"), QStringLiteral("Problemas de sistema")),
                                               ifoodReason(QStringLiteral("503"), QStringLiteral("Item indisponível"))};
        };
        auto out = startDialog(ReasonChoiceDialog::askIfoodReason(root(), loader));
        ReasonChoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<ReasonChoiceDialog *>()));
        QCOMPARE(AppDialog::openOn(root()).first()->accessibleName(), QStringLiteral("Motivo do cancelamento"));
        QCOMPARE(dialog->select()->comboBox()->placeholderText(), QStringLiteral("Buscar"));
        // A fetch started by opening the dialog would show up within this wait. The count must
        // still be 0, because the loader belongs to the opening of the list.
        QTest::qWait(20);
        QCOMPARE(*calls, 0);
        QVERIFY(!dialog->continueButton()->isEnabled());

        QTest::mouseClick(dialog->select()->comboBox(), Qt::LeftButton);
        QTRY_COMPARE(*calls, 1);
        // The loader has been called by now, but the rows may be filled in a moment later, hence
        // the retry.
        QTRY_COMPARE(listTexts(dialog->select()), QStringList({QStringLiteral("Problemas de sistema"), QStringLiteral("Item indisponível")}));
        // Closed without a choice: the field says what is missing.
        QTRY_VERIFY(dialog->select()->comboBox()->view()->isVisible());
        // Escape goes to the list's view, so it closes the list and not the dialog. The button
        // stays disabled because still nothing is chosen.
        QTest::keyClick(dialog->select()->comboBox()->view(), Qt::Key_Escape);
        QTRY_COMPARE(dialog->select()->errorText(), QStringLiteral("Selecione um motivo"));
        QVERIFY(!dialog->continueButton()->isEnabled());

        // Opened again, fetched again; the list never grows past 350.
        dialog->select()->comboBox()->showPopup();
        QTRY_COMPARE(*calls, 2);
        pickFromList(dialog->select(), QStringLiteral("Item indisponível"));
        // The view's parent is the popup that holds it, so the limit is checked on the whole popup
        // and not just on the rows. The popup is closed by now but keeps its last size.
        QVERIFY(dialog->select()->comboBox()->view()->parentWidget()->height() <= ReasonChoiceDialog::kListHeight);
        // Choosing a row clears the error left by the first, empty closing of the list.
        QCOMPARE(dialog->select()->errorText(), QString());
        pressButton(dialog->continueButton());
        QTRY_VERIFY(out->done);
        QVERIFY(out->value);
        // The whole reason comes back, so the code 503 is there along with the description that
        // was shown in the list.
        QCOMPARE(out->value->cancelCodeId, QStringLiteral("503"));
        QCOMPARE(out->value->description, QStringLiteral("Item indisponível"));
    }

    void ifoodReasonsThatFailLeaveNothingToChoose()
    {
        auto loader = []() -> QCoro::Task<QList<IfoodCancelReason>> {
            // The co_return below is never reached, but it is what makes this lambda a coroutine.
            // The exception is therefore kept in the task and comes out where the dialog awaits
            // it, not at the call of the loader.
            throw std::runtime_error("iFood fora do ar");
            co_return QList<IfoodCancelReason>{};
        };
        auto out = startDialog(ReasonChoiceDialog::askIfoodReason(root(), loader));
        ReasonChoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<ReasonChoiceDialog *>()));
        // The spy has to be connected before the list opens, or a signal sent during the load
        // could be missed.
        QSignalSpy loaded(dialog, &ReasonChoiceDialog::choicesLoaded);
        dialog->select()->comboBox()->showPopup();
        QTRY_COMPARE(loaded.size(), 1);
        // The signal's first argument tells whether the load worked. A failed load still reports,
        // so a listener isn't left waiting.
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(dialog->select()->comboBox()->count(), 0);
        QVERIFY(!dialog->continueButton()->isEnabled());
        // The only way out is closing, and then nothing is sent.
        pressButton(AppDialog::openOn(root()).first()->findChild<QToolButton *>(QStringLiteral("dialogClose")));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.has_value(), false);
    }

    void acceptReasonOffersTheTableCodesTheDisputeAccepts()
    {
        IfoodHandshakeDispute dispute;
        // Four codes go in and three rows come out: SOMETHING_NEW has no label and is left out.
        // The codes are given in another order than the list shows, which proves that the order
        // isn't taken from the dispute.
        dispute.acceptCancellationReasons = {QStringLiteral("OTHER_REASONS"), QStringLiteral("SOMETHING_NEW"),
                                             QStringLiteral("HIGH_STORE_DEMAND"), QStringLiteral("LACK_OF_DRIVERS")};
        auto out = startDialog(ReasonChoiceDialog::askAcceptReason(root(), dispute));
        ReasonChoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<ReasonChoiceDialog *>()));
        // Table order, labels, and nothing outside the table.
        QCOMPARE(listTexts(dialog->select()), QStringList({QStringLiteral("Alta demanda na loja."),
                                                           QStringLiteral("Falta de entregadores."),
                                                           QStringLiteral("Outros motivos.")}));
        QVERIFY(!dialog->continueButton()->isEnabled());
        dialog->select()->comboBox()->showPopup();
        pickFromList(dialog->select(), QStringLiteral("Falta de entregadores."));
        pressButton(dialog->continueButton());
        QTRY_VERIFY(out->done);
        // The answer is the code behind the chosen label, not the label the operator read.
        QCOMPARE(out->value, std::optional<QString>(QStringLiteral("LACK_OF_DRIVERS")));
    }

    void delayAlternative()
    {
        IfoodDisputeAlternative alternative;
        alternative.id = QStringLiteral("alt-1");
        alternative.type = QStringLiteral("ADDITIONAL_TIME");
        alternative.allowedsAdditionalTimeInMinutes = {10, 20};
        // Given with OPERATIONAL_ISSUES first, yet the list below starts with HIGH_STORE_DEMAND:
        // these reasons follow the table's order too.
        alternative.allowedsAdditionalTimeReasons = {QStringLiteral("OPERATIONAL_ISSUES"), QStringLiteral("HIGH_STORE_DEMAND")};
        auto out = startDialog(DisputeAlternativeDialog::ask(root(), alternative));
        DisputeAlternativeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<DisputeAlternativeDialog *>()));
        QCOMPARE(listTexts(dialog->minutesSelect()), QStringList({QStringLiteral("10 minutos"), QStringLiteral("20 minutos")}));
        QCOMPARE(listTexts(dialog->reasonSelect()),
                 QStringList({QStringLiteral("Alta demanda na loja."), QStringLiteral("Problemas operacionais.")}));
        QCOMPARE(dialog->minutesSelect()->comboBox()->placeholderText(), QStringLiteral("Tempo"));
        QCOMPARE(dialog->reasonSelect()->comboBox()->placeholderText(), QStringLiteral("Motivo"));

        // Unlike the button of ReasonChoiceDialog, this one is enabled with nothing chosen, since
        // pressButton insists on it. Pressing it marks both missing fields at once.
        pressButton(dialog->continueButton());
        QCOMPARE(dialog->minutesSelect()->errorText(), QStringLiteral("Selecione o tempo"));
        QCOMPARE(dialog->reasonSelect()->errorText(), QStringLiteral("Selecione um motivo"));
        QVERIFY(!out->done);

        dialog->minutesSelect()->comboBox()->showPopup();
        pickFromList(dialog->minutesSelect(), QStringLiteral("20 minutos"));
        // Pressed again with just the minutes chosen: their error goes away and the one for the
        // reason stays, so the fields are judged separately.
        pressButton(dialog->continueButton());
        QCOMPARE(dialog->minutesSelect()->errorText(), QString());
        QCOMPARE(dialog->reasonSelect()->errorText(), QStringLiteral("Selecione um motivo"));
        dialog->reasonSelect()->comboBox()->showPopup();
        pickFromList(dialog->reasonSelect(), QStringLiteral("Problemas operacionais."));
        pressButton(dialog->continueButton());
        QTRY_VERIFY(out->done);
        QVERIFY(out->value);
        // Compared as text, which also fixes the types: the minutes go out as the number 20 and
        // the reason as its code.
        QCOMPARE(out->value->dump(), std::string("{\"additionalTimeInMinutes\":20,\"additionalTimeReason\":\"OPERATIONAL_ISSUES\"}"));
    }

    // Digits are typed as centavos, so "1234" means R$ 12,34. The ceiling in every row is 15.5, or
    // 1550 centavos: 1550 passes and 1551 is refused. "000" is zero and counts as a missing
    // amount, and "5" is sent as "5" without padding. An empty lead column means the row doesn't
    // check how the lead text starts.
    void amountAlternative_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent"); // amount value text when accepted
        const QString refund = QStringLiteral("REFUND");
        const QString benefit = QStringLiteral("BENEFIT");
        QTest::addRow("refund 12,34") << refund << QStringLiteral("Digite o valor do Reembolso ") << QStringLiteral("1234")
                                      << QString() << QStringLiteral("1234");
        QTest::addRow("exactly the maximum") << refund << QString() << QStringLiteral("1550") << QString()
                                             << QStringLiteral("1550");
        QTest::addRow("one centavo over") << refund << QString() << QStringLiteral("1551")
                                          << QStringLiteral("Valor máximo excedido") << QString();
        QTest::addRow("empty") << refund << QString() << QString() << QStringLiteral("Campo obrigatório") << QString();
        QTest::addRow("zero") << benefit << QStringLiteral("Digite o valor do Voucher/Desconto ") << QStringLiteral("000")
                              << QStringLiteral("Campo obrigatório") << QString();
        QTest::addRow("voucher") << benefit << QString() << QStringLiteral("5") << QString() << QStringLiteral("5");
    }

    void amountAlternative()
    {
        QFETCH(QString, type);
        QFETCH(QString, lead);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        IfoodDisputeAlternative alternative;
        alternative.id = QStringLiteral("alt-2");
        alternative.type = type;
        alternative.maxAmount = 15.5;
        auto out = startDialog(DisputeAlternativeDialog::ask(root(), alternative));
        DisputeAlternativeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = root()->findChild<DisputeAlternativeDialog *>()));
        const QString leadText = dialog->findChild<QLabel *>(QStringLiteral("alternativeAmountLead"))->text();
        QVERIFY2(leadText.contains(QStringLiteral("(Máximo de R$ 15,50)")), qPrintable(leadText));
        if (!lead.isEmpty())
            QVERIFY2(leadText.startsWith(lead), qPrintable(leadText));
        QTest::keyClicks(dialog->amountField()->lineEdit(), typed);
        pressButton(dialog->continueButton());
        if (!message.isEmpty()) {
            QCOMPARE(dialog->amountField()->errorText(), message);
            // The error text is there as soon as the button is pressed. The wait is for an answer
            // that must not come.
            QTest::qWait(20);
            QVERIFY(!out->done);
            return;
        }
        QTRY_VERIFY(out->done);
        QVERIFY(out->value);
        // Both sides go through dump(), so key order can't make them differ and a failure prints
        // readable text. The amount's value is sent as text, not as a number.
        const Json expected = {{"amount", {{"value", sent.toStdString()}, {"currency", "BRL"}}}};
        QCOMPARE(QString::fromStdString(out->value->dump()), QString::fromStdString(expected.dump()));
    }

    void amountWithoutMaximumHasNoCeiling()
    {
        IfoodDisputeAlternative alternative;
        alternative.type = QStringLiteral("REFUND");
        // Built directly, without a window or startDialog, because the lead text and the field's
        // own check are all this test needs.
        DisputeAlternativeDialog dialog(alternative);
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("alternativeAmountLead"))->text().contains(QStringLiteral("Máximo")));
        // 99999999 centavos is R$ 999.999,99, far above the ceilings used in the other tests. With
        // maxAmount unset it must still pass.
        dialog.amountField()->setCents(99999999);
        QVERIFY(dialog.amountField()->validate());
    }

    // The marketplace clients reach the real dialogs in the program's window while it lives, and
    // nothing once it is gone.
    void appRootInstallsTheRealPrompt()
    {
        // Shows that no prompt was left behind, so the one found below must come from App.
        QVERIFY(!CancellationPrompt::installed());
        {
            // The inner block ends App's life before the last check. The prompt pointer taken
            // inside it must not be used after the block.
            App app;
            app.resize(1100, 760);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(&app));
            CancellationPrompt *prompt = CancellationPrompt::installed();
            QVERIFY(dynamic_cast<DialogCancellationPrompt *>(prompt));
            auto out = startDialog(prompt->reasonText());
            ReasonTextDialog *dialog = nullptr;
            // Looked for under app and not under root(): both windows exist here, and the dialog
            // has to open in the program's own.
            QTRY_VERIFY((dialog = app.findChild<ReasonTextDialog *>()));
            QTest::keyClicks(dialog->field()->textEdit(), QStringLiteral("Cliente desistiu"));
            pressButton(dialog->findChild<CustomButton *>(QStringLiteral("reasonContinue")));
            // The answer has to arrive while App is alive, so that it comes from the typed text
            // and not from the window closing.
            QTRY_VERIFY(out->done);
            QCOMPARE(out->value, std::optional<QString>(QStringLiteral("Cliente desistiu")));
        }
        QVERIFY(!CancellationPrompt::installed());
    }

    // A dialog whose window goes away ends as a cancel: nothing is sent.
    void dialogsTornDownEndAsCancel()
    {
        // Two dialogs wait at the same time, so destroying the window has to end both coroutines
        // and not just the topmost one.
        auto text = startDialog(ReasonTextDialog::ask(root()));
        auto storefront = startDialog(StorefrontCancelDialog::ask(root(), QStringLiteral("1")));
        QTRY_COMPARE(AppDialog::openOn(root()).size(), 2);
        m_window.reset();
        // The outcomes are held by shared pointers and outlive the window, so they can still be
        // read here. The retry allows the coroutines to finish after the window is gone.
        QTRY_VERIFY(text->done && storefront->done);
        QVERIFY(!text->value);
        QVERIFY(!storefront->value.confirmed);
        // Puts a window back so that root() has something to point to again.
        m_window = std::make_unique<AppWindow>();
    }
};

RIDODOR_TEST_MAIN(TestCancellationDialogs)
#include "test_cancellation_dialogs.moc"
