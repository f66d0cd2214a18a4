/*
 * Exercises the shared widgets, dialogs, toasts and link opening in a real window, with synthetic
 * clicks and keys. Each test, and each data row, gets a new root window holding one button that
 * fills it, with the toast and loading layers installed on top. Dialogs are awaited by small
 * detached coroutines that write into a shared Outcome, which the test polls while the event loop
 * runs. Time is scaled by a global factor, so a test that needs notices to stay on screen raises
 * it and cleanup() shrinks it again.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/abrir_url.h"
#include "fake_browser.h"
#include "run_task.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialog.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "helpers/toast_card.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using OptBool = std::optional<bool>;
// Lets the optional travel through QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(OptBool)

namespace {
// Where a detached coroutine leaves its result. It is held by shared_ptr because the test and the
// coroutine each need it and either may finish first. The value is written before done is set, so
// once done is true the value can be read.
template<typename T>
struct Outcome {
    bool done = false;
    T value{};
};

// Awaits the confirm dialog and records its answer. The shared pointer is taken by value, so the
// coroutine's frame keeps the Outcome alive while it is suspended, even if the test function has
// already returned on a failed check.
QCoro::Task<> confirm(std::shared_ptr<Outcome<std::optional<bool>>> out, QWidget *root)
{
    out->value = co_await AppDialogs::showConfirmDialog(root, QStringLiteral("Excluir"), QStringLiteral("Tem certeza?"),
                                                        QStringLiteral("Excluir produto"), true);
    out->done = true;
}

// The alert counterpart of confirm(). The options are taken by value too, so they live in the
// coroutine's frame and not in the caller's scope.
QCoro::Task<> alert(std::shared_ptr<Outcome<QVariant>> out, QWidget *root, QWidget *content, AlertDialogOptions options)
{
    out->value = co_await AppDialogs::showAlertDialog(root, content, QStringLiteral("Título"), options);
    out->done = true;
}

// Searches the whole tree below the root, so a card counts for as long as it exists, even while it
// is entering or leaving.
QList<ToastCard *> toastsOn(QWidget *root) { return root->findChildren<ToastCard *>(); }

// The widget a real click at `pos` of `root` would land on.
bool isInside(QWidget *hit, const QString &ancestorName)
{
    // Walks up from the widget that was hit, itself included, because childAt() returns the
    // deepest child and not the named layer around it. A null hit gives false.
    for (QWidget *w = hit; w; w = w->parentWidget()) {
        if (w->objectName() == ancestorName)
            return true;
    }
    return false;
}
} // namespace

class TestKitWidgets : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Owns the whole widget tree of a test, the page button included. Resetting it leaves
    // m_pageButton dangling until the next init() assigns it again.
    std::unique_ptr<QWidget> m_root;
    QPushButton *m_pageButton = nullptr;

private slots:
    // Runs once, before any widget exists, so the colour checks further down all see the same
    // theme.
    void initTestCase() { AppTheme::apply(false); }

    void init()
    {
        m_root = std::make_unique<QWidget>();
        m_root->resize(900, 700);
        auto *layout = new QVBoxLayout(m_root.get());
        m_pageButton = new QPushButton(QStringLiteral("Página"), m_root.get());
        m_pageButton->setObjectName(QStringLiteral("pageButton"));
        // Expanding both ways makes the button fill the window, so the window's centre lands on
        // it. The loading overlay test depends on that.
        m_pageButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(m_pageButton);
        AppToasts::installOn(m_root.get());
        LoadingOverlay::installOn(m_root.get());
        m_root->show();
        // Geometry and hit tests need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
    }

    // QtTest calls this after every test and data row, even a failed one, so a scale of 1.0 set by
    // a test cannot slow down the next. At 0.001 a notice of 6 s lasts 6 ms. The reset is harmless
    // when the test has already destroyed the root.
    void cleanup()
    {
        m_root.reset();
        Timing::setScale(0.001);
    }

    // Addresses from a server: only the web leaves the program. A refused one is not opened, nor
    // left in the clipboard with an invitation to paste it into the browser.
    void addressesFromOutside_data()
    {
        // QUrl lower-cases the scheme while parsing, so the capitals row counts as http. An
        // address without a scheme parses as a relative path with an empty scheme, and is refused.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://loja.exemplo.com.br/ajuda" << true;
        QTest::newRow("http in capitals") << "HTTP://loja.exemplo.com.br/" << true;
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
        QTest::newRow("no scheme") << "loja.exemplo.com.br" << false;
    }
    void addressesFromOutside()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        FakeBrowser browser;
        // A known marker, so any write to the clipboard shows up as a change.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));

        QCOMPARE(TestTasks::run(abrirUrl(QUrl(address))), opened);
        QCOMPARE(browser.opened().size(), opened ? 1 : 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        if (opened) {
            QVERIFY(toastsOn(m_root.get()).isEmpty());
            return;
        }
        // A refusal must be told to the operator, in one notice with its own wording, different
        // from the one for a browser that failed to open.
        QTRY_COMPARE(toastsOn(m_root.get()).size(), 1);
        QCOMPARE(toastsOn(m_root.get()).first()->title(), QStringLiteral("Endereço recusado"));
        QCOMPARE(toastsOn(m_root.get()).first()->description(), QStringLiteral("Este endereço não é seguro e não foi aberto."));
    }

    // Starting the opener proves nothing: its answer does. When nothing took the address, the
    // operator gets it in the clipboard and is told to paste it.
    void nothingOpenedTheAddress_data()
    {
        QTest::addColumn<int>("exitStatus"); // -1: no opener on this computer
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("opened");
        QTest::newRow("a browser took it") << 0 << 0 << true;
        QTest::newRow("no browser to run") << 3 << 0 << false;
        QTest::newRow("the browser failed") << 4 << 0 << false;
        QTest::newRow("no opener at all") << -1 << 0 << false;
        // Some set-ups run the browser in the opener's place: still running means it opened.
        QTest::newRow("browser in the foreground") << 0 << 6 << true;
    }
    void nothingOpenedTheAddress()
    {
        QFETCH(int, exitStatus);
        QFETCH(int, seconds);
        QFETCH(bool, opened);
        FakeBrowser browser;
        if (exitStatus < 0) {
            browser.uninstall();
            // PATH is pointed at the temporary directory so that an opener installed on the
            // machine running the tests is not found in place of the removed one.
            qputenv("PATH", QFile::encodeName(QDir::tempPath()));
        } else {
            browser.behave(exitStatus, seconds);
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        const QString address = QStringLiteral("https://suporte.exemplo.com.br/ajuda?loja=7");

        QCOMPARE(TestTasks::run(abrirUrl(QUrl(address))), opened);
        // The opener must have received the exact address, query included, even in the rows where
        // it then reports failure. Without an opener there is nothing to record it.
        if (exitStatus >= 0)
            QCOMPARE(browser.opened(), QList<QUrl>{QUrl(address)});
        if (opened) {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
            QVERIFY(toastsOn(m_root.get()).isEmpty());
            return;
        }
        // The clipboard now holds the full address in place of the marker, which is what the
        // notice tells the operator to paste.
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QTRY_COMPARE(toastsOn(m_root.get()).size(), 1);
        QCOMPARE(toastsOn(m_root.get()).first()->title(), QStringLiteral("Não foi possível abrir o navegador"));
        QCOMPARE(toastsOn(m_root.get()).first()->description(), QStringLiteral("O link foi copiado. Cole no seu navegador."));
    }

    // Three errors share the id "sync", so each replaces the one before, while the success notice
    // has no id and stays. Four calls therefore leave two cards.
    void toastWithSameIdReplacesTheOneOnScreen()
    {
        Timing::setScale(1.0); // the notices must outlive the checks
        AppToasts::success(QStringLiteral("Salvo"));
        AppToasts::error(QStringLiteral("Falhou"), QStringLiteral("primeira"), QStringLiteral("sync"));
        AppToasts::error(QStringLiteral("Falhou"), QStringLiteral("segunda"), QStringLiteral("sync"));
        AppToasts::error(QStringLiteral("Falhou"), QStringLiteral("terceira"), QStringLiteral("sync"));
        QTRY_COMPARE(toastsOn(m_root.get()).size(), 2);
        QStringList descriptions;
        for (ToastCard *card : toastsOn(m_root.get()))
            descriptions << card->description();
        // Sorting makes the check independent of the order of the cards. The success notice has no
        // description, and its empty string sorts first.
        descriptions.sort();
        QCOMPARE(descriptions, QStringList({QString(), QStringLiteral("terceira")}));
        for (ToastCard *card : toastsOn(m_root.get()))
            QTRY_COMPARE(card->state(), ToastCard::State::shown);
    }

    void toastsLeaveAfterTheirTime()
    {
        AppToasts::success(QStringLiteral("Salvo"), QStringLiteral("Tudo certo"));
        // Checked without polling: no events run between the two lines, so a timed removal cannot
        // have happened yet.
        QCOMPARE(toastsOn(m_root.get()).size(), 1);
        // 6 s on the shrunk clock.
        QTRY_COMPARE(toastsOn(m_root.get()).size(), 0);
    }

    // Each kind of error has its own rule. An error with a text for the operator shows that text,
    // a foreign exception shows the default message, and a transport error without such a text
    // shows the standard transport message, not its "Host not found".
    void standardErrorNotice()
    {
        AppToasts::showError(defaultException(QStringLiteral("Senha incorreta")));
        AppToasts::showError(TransportError(QStringLiteral("Connection refused"), QStringLiteral("Sem conexão.")));
        // Library text is English and means nothing to an operator: never shown as it is.
        AppToasts::showError(std::runtime_error("basic_string::_M_create"));
        AppToasts::showError(TransportError(QStringLiteral("Host not found")));
        // All cards are read at once, without letting events run, since on the shrunk clock they
        // could expire between checks. The indexes rely on the cards being found in the order they
        // were shown.
        const auto cards = toastsOn(m_root.get());
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards[0]->title(), kDefaultErrorTitle);
        QCOMPARE(cards[0]->description(), QStringLiteral("Senha incorreta"));
        QCOMPARE(cards[1]->title(), QString());
        QCOMPARE(cards[1]->description(), QStringLiteral("Sem conexão."));
        QCOMPARE(cards[2]->description(), kDefaultErrorMessage);
        QCOMPARE(cards[3]->description(), TransportError::kTransportErrorMessage);
    }

    void loadingOverlayTakesClicksAndStaysUnderToasts()
    {
        Timing::setScale(1.0);
        const QPoint middle = m_root->rect().center();
        // The starting point: before the overlay appears, a click in the middle reaches the page.
        // Without this the later checks would prove little.
        QCOMPARE(m_root->childAt(middle), m_pageButton);
        LoadingOverlay::show(QStringLiteral("Salvando..."));
        QVERIFY(LoadingOverlay::isVisible());
        QCOMPARE(m_root->findChild<QWidget *>(QStringLiteral("loadingView"))->property("message").toString(),
                 QStringLiteral("Salvando..."));
        QVERIFY(isInside(m_root->childAt(middle), QStringLiteral("loadingOverlay")));

        AppToasts::error(QStringLiteral("Falhou"));
        // value(0) gives null on an empty list, so the check below fails cleanly where first()
        // would not.
        ToastCard *card = toastsOn(m_root.get()).value(0);
        QVERIFY(card);
        QTRY_COMPARE(card->state(), ToastCard::State::shown);
        // The position is taken once the card has reached its shown state, because a card still on
        // its way in may not be where it will rest.
        const QPoint onToast = card->mapTo(m_root.get(), card->rect().center());
        QVERIFY(isInside(m_root->childAt(onToast), QStringLiteral("toastOverlay")));

        LoadingOverlay::hide();
        QVERIFY(!LoadingOverlay::isVisible());
        // isVisible() must turn false at once, but the click path is polled because the layer may
        // take a little longer to let go of the page.
        QTRY_COMPARE(m_root->childAt(middle), m_pageButton);
    }

    // The answer has three values: true to confirm, false for the cancel button, and empty when
    // the dialog is dismissed. Callers can thus tell a refusal from no answer.
    void confirmDialogResolves_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<OptBool>("result");
        QTest::newRow("confirm") << "confirmOk" << OptBool(true);
        QTest::newRow("cancel") << "confirmCancel" << OptBool(false);
        QTest::newRow("click outside") << "outside" << OptBool();
        QTest::newRow("escape") << "escape" << OptBool();
    }
    void confirmDialogResolves()
    {
        QFETCH(QString, action);
        QFETCH(OptBool, result);
        auto out = std::make_shared<Outcome<std::optional<bool>>>();
        // The coroutine runs up to its first suspension inside this call, so the dialog already
        // exists when it returns and can be looked up without polling. It hangs under the root
        // although the button was passed.
        runDetached(confirm(out, m_pageButton), QStringLiteral("teste"));
        AppDialog *dialog = m_root->findChild<AppDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->card()->width() <= 420);
        // "outside" and "escape" are keywords of this test; the other actions are object names of
        // buttons. The dialog widget covers the window around its card, so a click at (5, 5) lands
        // on the dialog but beside a card of at most 420 pixels.
        if (action == QLatin1String("outside"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else if (action == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->findChild<QPushButton *>(action)->click();
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, result);
        // The dialog may outlive its answer for a moment, so its removal is polled separately.
        QTRY_VERIFY(!m_root->findChild<AppDialog *>());
    }

    void alertDialogGivesTheValueItWasClosedWith()
    {
        auto *content = new QPushButton(QStringLiteral("Escolher"));
        // The content closes the dialog it sits in by passing itself, with no pointer to the
        // dialog. Using it as the connection's context also ends the connection with the widget.
        QObject::connect(content, &QPushButton::clicked, content, [content] { AppDialogs::close(content, 42); });
        auto out = std::make_shared<Outcome<QVariant>>();
        runDetached(alert(out, m_pageButton, content, {}), QStringLiteral("teste"));

        // A tap outside does nothing unless the dialog is dismissible.
        AppDialog *dialog = m_root->findChild<AppDialog *>();
        // The default options are not dismissible, so this click must leave the dialog open for
        // the button press that follows.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!out->done);

        content->click();
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, QVariant(42));
    }

    // The root goes (sign-out tears the window's pages down) while someone awaits the dialog:
    // the wait ends as a cancel instead of hanging with its frame.
    void dialogDestroyedWhileAwaitedEndsAsCancel()
    {
        auto out = std::make_shared<Outcome<std::optional<bool>>>();
        // Starts from true so that the empty result at the end proves that the coroutine really
        // wrote it.
        out->value = true;
        runDetached(confirm(out, m_pageButton), QStringLiteral("teste"));
        QPointer<AppDialog> dialog = m_root->findChild<AppDialog *>();
        QVERIFY(dialog);
        // Destroys the dialog while the coroutine is suspended on it. The QPointer becomes null by
        // itself, which shows that the dialog went with its window.
        m_root.reset();
        QVERIFY(!dialog);
        // The coroutine must still run to its end; otherwise its frame, and the Outcome it holds,
        // would never be released.
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, OptBool());
    }

    // Two dialogs are stacked on the same window, and closing one must resolve its own waiter and
    // not the other.
    void closeButtonClosesTheTopmostDialog()
    {
        auto first = std::make_shared<Outcome<QVariant>>();
        auto second = std::make_shared<Outcome<QVariant>>();
        runDetached(alert(first, m_pageButton, new QLabel(QStringLiteral("um")), {}), QStringLiteral("teste"));
        runDetached(alert(second, m_pageButton, new QLabel(QStringLiteral("dois")), {}), QStringLiteral("teste"));
        const auto open = AppDialog::openOn(m_root.get());
        QCOMPARE(open.size(), 2);
        // openOn() lists the newest dialog first, so first() is the one opened second.
        static_cast<QAbstractButton *>(open.first()->findChild<QWidget *>(QStringLiteral("dialogClose")))->click();
        QTRY_VERIFY(second->done);
        QVERIFY(!first->done);
        // The close button gives no value, which reaches the caller as an invalid QVariant.
        QVERIFY(!second->value.isValid());
        // Any widget of the window will do to find its dialogs. Closing the first one also lets
        // its coroutine finish before the root is destroyed.
        AppDialogs::closeTopmost(m_pageButton);
        QTRY_VERIFY(first->done);
    }

    // The three shapes with their widths: at 900 the card stops at its 480 maximum; at 500 a
    // responsive dialog becomes a sheet across the full 500; at 380 a non-responsive one keeps a
    // total margin of 80, so 380 - 80 = 300.
    void dialogShapeFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("responsive");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("wide, centred at max width") << 900 << true << false << 480;
        QTest::newRow("narrow, responsive: sheet") << 500 << true << true << 500;
        QTest::newRow("narrow, not responsive: window minus 80") << 380 << false << false << 300;
    }
    void dialogShapeFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, responsive);
        QFETCH(bool, sheet);
        QFETCH(int, cardWidth);
        m_root->resize(windowWidth, 700);
        auto *content = new QLabel(QStringLiteral("conteúdo"));
        // Lets the label take all the width it is offered, so that the card reaches the limit
        // under test and is not sized by a short word.
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        AlertDialogOptions options;
        options.responsive = responsive;
        auto out = std::make_shared<Outcome<QVariant>>();
        runDetached(alert(out, m_pageButton, content, options), QStringLiteral("teste"));
        AppDialog *dialog = m_root->findChild<AppDialog *>();
        QCOMPARE(dialog->isSheet(), sheet);
        QTRY_COMPARE(dialog->card()->width(), cardWidth);
        // A sheet takes 95% of the window's height: 700 * 0.95 = 665.
        if (sheet)
            QTRY_COMPARE(dialog->card()->height(), qRound(700 * 0.95));
        AppDialogs::closeTopmost(m_pageButton);
        QTRY_VERIFY(out->done);
    }

    // A drop-down's list opens under the whole field, as wide as it and wide enough for its
    // longest choice (nothing cut in the middle), and its choices are drawn in the text colour,
    // not the grey of the hint, while nothing is chosen yet.
    void selectListLooksLikeItsField()
    {
        auto *select = new CustomSelect(m_root.get());
        select->setHint(QStringLiteral("Todas as integrações"));
        const QString longest = QStringLiteral("Delivery Much — Cantina da Marta, unidade Savassi e Lourdes");
        // The options are bare values and this function supplies their labels. It captures the
        // text by value, so it stays valid if the widget keeps the function.
        select->setOptions({QStringLiteral("ifood"), QStringLiteral("dm")}, [longest](const QVariant &v) {
            return v.toString() == QLatin1String("dm") ? longest : QStringLiteral("iFood");
        });
        // Much narrower than the longest label, so the list has to grow beyond the field to show
        // it whole.
        select->setFixedWidth(260);
        m_root->layout()->addWidget(select);
        // Gives the layout time to place the new field before its position is read.
        QTest::qWait(20);
        QComboBox *combo = select->comboBox();
        QWidget *field = combo->parentWidget();
        select->openList();
        QWidget *popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible());
        // The popup is a window of its own, so the field is converted to screen coordinates before
        // the two are compared.
        const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
        QCOMPARE(popup->geometry().left(), fieldRect.left());
        QVERIFY2(popup->width() >= fieldRect.width(), qPrintable(QString::number(popup->width())));
        QVERIFY2(popup->width() >= combo->view()->fontMetrics().horizontalAdvance(longest),
                 qPrintable(QStringLiteral("%1 for %2").arg(popup->width()).arg(combo->view()->fontMetrics().horizontalAdvance(longest))));
        // QRect::bottom() is the last row inside the rectangle, so a list that touches the field
        // directly still starts below it.
        QVERIFY(popup->geometry().top() > fieldRect.bottom());

        // The darkest pixel of the first choice is far darker than the hint's grey.
        const QRect first = combo->view()->visualRect(combo->model()->index(0, 0));
        const QImage row = combo->view()->viewport()->grab(first).toImage();
        // Scans each pixel for the minimum grey level, because most of the row is background and
        // just the strokes of the text are dark.
        int darkest = 255;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                darkest = std::min(darkest, qGray(row.pixel(x, y)));
        const QColor hint = AppColors::blend(AppColors::surface(), AppColors::input(), 0.4);
        // The margin of 40 grey levels keeps a choice drawn in the hint's colour from passing on a
        // small rendering difference.
        QVERIFY2(darkest < qGray(hint.rgb()) - 40, qPrintable(QStringLiteral("%1 against %2").arg(darkest).arg(qGray(hint.rgb()))));
        combo->hidePopup();
    }

    // Typed digits are read as cents and push in from the right: "1" is 1 cent, shown as R$ 0,01,
    // and adding "23456" makes 123456 cents, shown as R$ 1.234,56.
    void moneyFieldFillsFromTheRight()
    {
        MoneyField field;
        field.setRequired(true);
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), QStringLiteral("Informe o preço"));
        QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("R$ 0,00"));
        QTest::keyClicks(field.lineEdit(), QStringLiteral("1"));
        QCOMPARE(field.text(), QStringLiteral("R$ 0,01"));
        QTest::keyClicks(field.lineEdit(), QStringLiteral("23456"));
        QCOMPARE(field.text(), QStringLiteral("R$ 1.234,56"));
        QCOMPARE(field.cents(), qint64(123456));
        // The message follows the typing once it shows.
        QVERIFY(!field.hasError());
        // Set from code, the amount is in cents too: 500 becomes R$ 5,00.
        field.setCents(500);
        QCOMPARE(field.text(), QStringLiteral("R$ 5,00"));
    }

    void textFieldStates()
    {
        CustomTextField field(QStringLiteral("Nome"));
        field.setValidator(AppValidator::requiredRule());
        QVERIFY(!field.validate());
        QCOMPARE(field.frame()->property("error").toBool(), true);
        QCOMPARE(field.errorText(), QStringLiteral("⚠ Esse campo não pode estar vazio"));
        // Typing alone must clear the error mark; validate() is not called again.
        QTest::keyClicks(field.lineEdit(), QStringLiteral("Ana"));
        QCOMPARE(field.frame()->property("error").toBool(), false);

        auto *lock = field.findChild<QLabel *>(QStringLiteral("fieldLock"));
        field.show();
        // isHidden() reads the label's own hidden flag, so the check does not depend on whether
        // its parents are on screen.
        QVERIFY(lock->isHidden());
        field.setEnabled(false);
        QVERIFY(!lock->isHidden());
    }

    void datePickerReportsTheTypedDate()
    {
        DatePickerField field;
        // 2024 is a leap year, so 29 February, typed below as bare digits, is a real date inside
        // the range. The field adds the slashes itself.
        field.setRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        QSignalSpy reported(&field, &DatePickerField::dateReported);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("29022024"));
        QCOMPARE(field.text(), QStringLiteral("29/02/2024"));
        QVERIFY(field.validate());
        field.save();
        // One report after typing, validating and saving.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toDate(), QDate(2024, 2, 29));

        // One day past the end of the range. The message names the last day allowed, in the format
        // the operator types.
        field.setText(QStringLiteral("01/01/2025"));
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), QStringLiteral("Não pode ser após 31/12/2024"));
    }

    // The label must stay readable on its background: white on the accent and on dark blue, dark
    // on light yellow. An invalid QColor stands for no colour of its own and gives the accent; a
    // transparent background gets the dark label.
    void buttonLabelColourFollowsBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("label");
        QTest::newRow("accent") << QColor() << QColor(Qt::white);
        QTest::newRow("transparent") << QColor(Qt::transparent) << QColor(0x2E, 0x2C, 0x2D);
        QTest::newRow("light yellow") << QColor(0xFF, 0xD5, 0x4F) << QColor(0x2E, 0x2C, 0x2D);
        QTest::newRow("dark blue") << QColor(0x15, 0x65, 0xC0) << QColor(Qt::white);
    }
    void buttonLabelColourFollowsBackground()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, label);
        CustomButton button(QStringLiteral("Salvar"));
        // A button without an action is disabled and wears the muted colours. Setting the action
        // is what enables it, and the background row applies from then on.
        QVERIFY(!button.isEnabled()); // no action yet
        QCOMPARE(button.foregroundColor(), AppColors::textMuted());
        QCOMPARE(button.backgroundColor(), AppColors::disabledGrey());
        int pressed = 0;
        button.setOnPressed([&pressed] { ++pressed; });
        button.setBackground(background);
        QCOMPARE(button.foregroundColor(), label);
        // click() does nothing on a disabled button, so the count of 1 also proves that setting
        // the action enabled it.
        button.click();
        QCOMPARE(pressed, 1);
        QVERIFY(button.sizeHint().height() >= 40);
    }

    void switchReportsTheOppositeAndSlides()
    {
        SwitchControl control(QStringLiteral("Som"));
        control.show();
        QSignalSpy toggled(&control, &QAbstractButton::toggled);
        QTest::mouseClick(&control, Qt::LeftButton);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), true);
        // After a click the knob needs time to reach 1.0, so its position is polled. The
        // setChecked() below must put it at 0.0 at once, with no event loop in between.
        QTRY_COMPARE(control.knobPosition(), 1.0);
        control.setChecked(false);
        QCOMPARE(control.knobPosition(), 0.0);
        // The control needs at least the track's width, 1.75 times its height.
        QCOMPARE(control.sizeHint().width() >= qRound(control.trackHeight() * 1.75), true);
    }
};

RIDODOR_TEST_MAIN(TestKitWidgets)
#include "test_kit_widgets.moc"
