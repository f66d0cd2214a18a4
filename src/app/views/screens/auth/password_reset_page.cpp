/*
 * Drives password recovery in three steps: ask for the e-mail, type the code sent to it, choose a
 * new password. The shared controller holds the state; the page sends it requests and redraws from
 * its step, busy and cooldown notifiers. The input handlers do not change the visible step
 * themselves: refreshStep follows the controller. Requests run detached and can finish after the
 * page is gone, so code that resumes and touches the page goes through a QPointer. A successful
 * password change replaces the navigation with the home page.
 */
#include "password_reset_page.h"

#include "controllers/controllers_manager.h"
#include "controllers/password_reset_controller.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/app_validator.h"
#include "helpers/navigator.h"
#include "reset_code_input.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/page_routes.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An upper limit, not a fixed width: the column shrinks with a narrower window.
constexpr int kResetPageContentWidth = 440;
const QString kResetWait = QStringLiteral("Aguarde...");
// This label and kResetSave are used twice, when the button is built and when refreshBusy puts the
// text back after kResetWait.
const QString kResetSend = QStringLiteral("Enviar código");
const QString kResetSave = QStringLiteral("Salvar e entrar");
const QString kResetWrongCode = QStringLiteral("Código incorreto. Confira e digite de novo.");
} // namespace

PasswordResetPage::PasswordResetPage(QWidget *parent)
    : QWidget(parent), m_controller(ControllersManager::shared<PasswordResetController>())
{
    setObjectName(QStringLiteral("passwordResetPage"));
    // The controller outlives the page: every visit starts from the e-mail.
    m_controller->reset();

    // Children are built before the notifiers are connected and the refresh methods run, because
    // those methods use the widgets without null checks.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the canvas grow to the viewport; without it the stretches below would have no spare
    // room to share and the content would not be centred.
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);

    auto *canvas = new QWidget();
    canvas->setObjectName(QStringLiteral("passwordResetCanvas"));
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto *content = new QWidget(canvas);
    content->setObjectName(QStringLiteral("passwordResetContent"));
    content->setMaximumWidth(kResetPageContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The 1:100:1 stretch gives the content nearly all the width until it reaches its maximum,
    // then the sides share the rest. In a 1020 px canvas the margins leave 972, the content takes
    // 440 and each side about 266.
    centre->addWidget(content, 100);
    centre->addStretch(1);
    m_scroll->setWidget(canvas);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addStretch(1);
    m_heading = new QLabel(content);
    m_heading->setObjectName(QStringLiteral("passwordResetHeading"));
    m_heading->setWordWrap(true);
    m_heading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_heading);
    m_text = new QLabel(content);
    m_text->setObjectName(QStringLiteral("passwordResetText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text);
    column->addSpacing(8);

    // The order of these three widgets is a contract: refreshStep casts the step value to an
    // index, and onSavePassword validates widget 2. The stack becomes the parent of each step,
    // which is why the builders create them without one.
    m_steps = new QStackedWidget(content);
    m_steps->addWidget(buildEmailStep());
    m_steps->addWidget(buildCodeStep());
    m_steps->addWidget(buildPasswordStep());
    column->addWidget(m_steps);

    m_back = new QPushButton(QStringLiteral("Voltar para o login"), content);
    m_back->setObjectName(QStringLiteral("passwordResetBack"));
    m_back->setProperty("variant", QStringLiteral("text"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [] {
        if (auto *navigator = Navigator::instance())
            navigator->pop();
    });
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The controller lives longer than the page, so the page is the receiver here and Qt drops the
    // connections when it is destroyed.
    connect(&m_controller->step, &NotifierBase::changed, this, &PasswordResetPage::refreshStep);
    connect(&m_controller->busy, &NotifierBase::changed, this, &PasswordResetPage::refreshBusy);
    connect(&m_controller->cooldown, &NotifierBase::changed, this, &PasswordResetPage::refreshCooldown);
    // Notifiers report changes only, so the first state has to be pulled by hand.
    refreshTheme();
    refreshStep();
    refreshBusy();
    refreshCooldown();
}

// Builds the wide main button of a step without an action; the caller sets that with setOnPressed.
CustomButton *PasswordResetPage::buildSubmit(const QString &label, const char *name, QWidget *parent)
{
    auto *button = new CustomButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setButtonHeight(48);
    button->setAccessibleName(label);
    return button;
}

QWidget *PasswordResetPage::buildEmailStep()
{
    auto *step = new QWidget();
    step->setObjectName(QStringLiteral("passwordResetEmailStep"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_email = new CustomTextField(QStringLiteral("nome@seurestaurante.com.br"), step);
    m_email->setObjectName(QStringLiteral("passwordResetEmail"));
    m_email->setKeyboard(CustomTextField::Keyboard::email);
    m_email->setValidator(AppValidator::emailRule());
    m_email->setAutoFocus(true);
    column->addWidget(new LabeledField(QStringLiteral("E-mail"), m_email, {}, step));
    m_sendButton = buildSubmit(kResetSend, "passwordResetSend", step);
    m_sendButton->setOnPressed([this] { onSendCode(); });
    // Submitting from the field does not pass through the button, so disabling the button is not
    // enough and onSendCode checks busy itself.
    connect(m_email, &CustomTextField::submitted, this, &PasswordResetPage::onSendCode);
    column->addWidget(m_sendButton);
    return step;
}

QWidget *PasswordResetPage::buildCodeStep()
{
    auto *step = new QWidget();
    step->setObjectName(QStringLiteral("passwordResetCodeStep"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_codeInput = new ResetCodeInput(step);
    connect(m_codeInput, &ResetCodeInput::codeEntered, this, &PasswordResetPage::onCodeEntered);
    column->addWidget(m_codeInput);
    m_codeErrorLabel = new QLabel(step);
    m_codeErrorLabel->setObjectName(QStringLiteral("passwordResetCodeError"));
    m_codeErrorLabel->setAlignment(Qt::AlignCenter);
    m_codeErrorLabel->setWordWrap(true);
    // Starts hidden and is shown only by setCodeError with a non-empty text.
    m_codeErrorLabel->hide();
    column->addWidget(m_codeErrorLabel);
    m_autoNote = new QLabel(QStringLiteral("Verificamos o código automaticamente."), step);
    m_autoNote->setObjectName(QStringLiteral("passwordResetAutoNote"));
    m_autoNote->setAlignment(Qt::AlignCenter);
    m_autoNote->setProperty("muted", true);
    column->addWidget(m_autoNote);
    // Built without a text: refreshCooldown supplies it, with or without the seconds left.
    m_resend = new QPushButton(step);
    m_resend->setObjectName(QStringLiteral("passwordResetResend"));
    m_resend->setProperty("variant", QStringLiteral("text"));
    m_resend->setCursor(Qt::PointingHandCursor);
    connect(m_resend, &QPushButton::clicked, this, &PasswordResetPage::onResend);
    column->addWidget(m_resend, 0, Qt::AlignHCenter);
    return step;
}

QWidget *PasswordResetPage::buildPasswordStep()
{
    auto *step = new QWidget();
    step->setObjectName(QStringLiteral("passwordResetPasswordStep"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_password = new CustomTextField(QStringLiteral("Mínimo de 8 caracteres"), step);
    m_password->setObjectName(QStringLiteral("passwordResetNew"));
    m_password->setValidator(AppValidator::minLengthRule(8));
    m_eye = new QToolButton();
    m_eye->setObjectName(QStringLiteral("passwordResetVisibility"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(20, 20));
    // Reachable with Tab, but a mouse click does not take the focus away from the password being
    // typed.
    m_eye->setFocusPolicy(Qt::TabFocus);
    connect(m_eye, &QToolButton::clicked, this, [this] {
        // One flag serves both password fields, so they are shown or hidden together.
        m_hidePasswords = !m_hidePasswords;
        refreshVisibility();
    });
    m_password->setSuffix(m_eye);
    column->addWidget(new LabeledField(QStringLiteral("Nova senha"), m_password, {}, step));
    m_confirmation = new CustomTextField(QStringLiteral("Repita a nova senha"), step);
    m_confirmation->setObjectName(QStringLiteral("passwordResetConfirmation"));
    // Reads the first field each time it runs, so a later edit there counts too. "abcdefgh"
    // against "abcdefgi" gives the message; equal texts give nullopt, which means valid. Length is
    // left to the rule on the first field.
    m_confirmation->setValidator([this](const QString &text) -> std::optional<QString> {
        if (text != m_password->text())
            return QStringLiteral("⚠ As senhas não coincidem.");
        return std::nullopt;
    });
    column->addWidget(new LabeledField(QStringLiteral("Confirme a nova senha"), m_confirmation, {}, step));
    m_saveButton = buildSubmit(kResetSave, "passwordResetSave", step);
    m_saveButton->setOnPressed([this] { onSavePassword(); });
    for (auto *field : {m_password, m_confirmation})
        connect(field, &CustomTextField::submitted, this, &PasswordResetPage::onSavePassword);
    column->addWidget(m_saveButton);
    return step;
}

void PasswordResetPage::onSendCode()
{
    // Busy is tested first, so a press during a request does not even run the field's validation.
    if (m_controller->busy.value() || !m_email->validate())
        return;
    runDetached(m_controller->requestCode(m_email->text()), QStringLiteral("pedir código"));
}

void PasswordResetPage::onResend()
{
    // Repeats the conditions under which refreshCooldown disables the button, so the handler holds
    // them on its own.
    if (m_controller->cooldown.value() > 0 || m_controller->busy.value())
        return;
    m_codeInput->clear();
    setCodeError(QString());
    // Uses the address kept by the controller, the same one refreshStep shows, rather than the
    // current text of the e-mail field.
    runDetached(m_controller->requestCode(m_controller->email()), QStringLiteral("reenviar código"));
}

void PasswordResetPage::onCodeEntered(const QString &code)
{
    // Length is measured without outer spaces: " 12345" has six characters but counts as five and
    // stops here, before any request. The message spells out the 6, so it must change along with
    // kLength.
    if (code.trimmed().size() != ResetCodeInput::kLength) {
        setCodeError(QStringLiteral("O código tem 6 dígitos."));
        return;
    }
    // Removes an earlier error before the new check starts, so it is not on screen while the
    // answer is pending.
    setCodeError(QString());
    QPointer<PasswordResetPage> self(this);
    // The lambda captures nothing on purpose: the closure is gone once this method returns, while
    // the coroutine may still be suspended. Parameters are copied into the coroutine frame, so the
    // controller stays alive and the page pointer turns null if the page is deleted.
    auto run = [](QPointer<PasswordResetPage> page, std::shared_ptr<PasswordResetController> controller,
                  QString typed) -> QCoro::Task<> {
        const auto verdict = co_await controller->confirmCode(std::move(typed));
        if (!page)
            co_return;
        // Only the backend's no is a wrong code; a failed link keeps what was typed.
        if (verdict == PasswordResetController::CodeCheck::refused) {
            page->m_codeInput->clear();
            page->setCodeError(kResetWrongCode);
        }
    };
    runDetached(run(self, m_controller, code), QStringLiteral("conferir código"));
}

void PasswordResetPage::onSavePassword()
{
    if (m_controller->busy.value())
        return;
    // Checks the fields of the password step only; the index follows the order in which the
    // constructor fills m_steps.
    if (!FormField::validateAll(m_steps->widget(2)))
        return;
    QPointer<PasswordResetPage> self(this);
    auto run = [](QPointer<PasswordResetPage> page, std::shared_ptr<PasswordResetController> controller,
                  QString password) -> QCoro::Task<> {
        const bool changed = co_await controller->changePassword(std::move(password));
        // Goes home only if the change succeeded and the page still exists, so a user who has
        // already left is not moved. On failure the typed passwords are left in place.
        if (changed && page)
            PageRoutes::replaceAllWith(PageRoutes::home());
    };
    runDetached(run(self, m_controller, m_password->text()), QStringLiteral("trocar senha"));
}

// Single place that keeps the stored text, the label and the input's error state in step. An empty
// string means no error and hides the label.
void PasswordResetPage::setCodeError(const QString &error)
{
    m_codeError = error;
    m_codeErrorLabel->setText(error);
    m_codeErrorLabel->setVisible(!error.isEmpty());
    m_codeInput->setError(!error.isEmpty());
}

void PasswordResetPage::refreshStep()
{
    // Texts are set before the index check below, so they are filled on the first call too, when
    // the stack already stands at index 0.
    const auto step = m_controller->step.value();
    switch (step) {
    case PasswordResetStep::email:
        m_heading->setText(QStringLiteral("Esqueceu sua senha?"));
        m_text->setText(QStringLiteral("Informe o e-mail da sua conta e enviaremos um código de 6 dígitos."));
        break;
    case PasswordResetStep::code:
        m_heading->setText(QStringLiteral("Digite o código"));
        m_text->setText(QStringLiteral("Enviamos um código de 6 dígitos para ") + m_controller->email() +
                        QStringLiteral(". Ele vale por 15 minutos."));
        break;
    case PasswordResetStep::password:
        m_heading->setText(QStringLiteral("Crie uma senha nova"));
        m_text->setText(QStringLiteral("Use pelo menos 8 caracteres."));
        break;
    }
    // Relies on the enum values running 0, 1, 2 in the order of the stack. Returning when the
    // index is unchanged keeps a repeated notification from moving the focus or emptying a
    // half-typed code.
    const int index = static_cast<int>(step);
    if (m_steps->currentIndex() == index)
        return;
    m_steps->setCurrentIndex(index);
    // Keyboard users land in the step's first control.
    if (step == PasswordResetStep::email)
        m_email->lineEdit()->setFocus();
    else if (step == PasswordResetStep::code)
        m_codeInput->clear();
    else
        m_password->lineEdit()->setFocus();
}

void PasswordResetPage::refreshBusy()
{
    const bool busy = m_controller->busy.value();
    for (auto [button, label] : {std::pair{m_sendButton, kResetSend}, std::pair{m_saveButton, kResetSave}}) {
        button->setText(busy ? kResetWait : label);
        button->setEnabled(!busy);
    }
    // The resend button depends on busy as well as on the countdown, so it has to be recomputed
    // here.
    refreshCooldown();
}

void PasswordResetPage::refreshCooldown()
{
    // With 30 left the button reads "Reenviar código em 30s", muted and disabled; at 0 it drops
    // the seconds and is enabled unless a request is running.
    const int left = m_controller->cooldown.value();
    m_resend->setText(left > 0 ? QStringLiteral("Reenviar código em %1s").arg(left) : QStringLiteral("Reenviar código"));
    m_resend->setAccessibleName(m_resend->text());
    m_resend->setEnabled(left == 0 && !m_controller->busy.value());
    m_resend->setProperty("muted", left > 0);
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the new
    // "muted" value shows only after this unpolish and polish.
    m_resend->style()->unpolish(m_resend);
    m_resend->style()->polish(m_resend);
}

void PasswordResetPage::refreshVisibility()
{
    m_password->setObscured(m_hidePasswords);
    m_confirmation->setObscured(m_hidePasswords);
    // Icon and tooltip name what a click will do, not the current state. The colour is fixed when
    // the icon is made, so refreshTheme calls this method again.
    m_eye->setIcon(AppIcons::icon(m_hidePasswords ? AppIcons::eye : AppIcons::eyeOff, AppColors::textMuted(), 20));
    const QString purpose = m_hidePasswords ? QStringLiteral("Mostrar senha") : QStringLiteral("Ocultar senha");
    m_eye->setToolTip(purpose);
    m_eye->setAccessibleName(purpose);
}

void PasswordResetPage::refreshTheme()
{
    // QScrollArea::setWidget turns on background filling for its widget; with both fills off, the
    // colour drawn in paintEvent shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    AppStyles::title().withPixelSize(26).applyTo(m_heading);
    AppStyles::subHeader().applyTo(m_text);
    m_text->setProperty("muted", true);
    m_autoNote->setFont(AppStyles::caption().font);
    // The colour is written into the style sheet text, so it must be rebuilt after a theme change.
    m_codeErrorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger())));
    refreshVisibility();
    update();
}

void PasswordResetPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The theme builder swaps the application palette when the brightness changes.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) && !m_refreshingTheme) {
        // Stops a palette change raised while refreshTheme is running from starting it again.
        m_refreshingTheme = true;
        refreshTheme();
        m_refreshingTheme = false;
    }
}

void PasswordResetPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour is read at each paint, so the update() in refreshTheme is enough to bring in a
    // new theme's background.
    p.fillRect(rect(), AppColors::background());
}
