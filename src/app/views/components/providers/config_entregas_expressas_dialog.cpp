/*
 * Edits the courier service token in a dialog that requires a successful test before a non-empty
 * token can be saved. The flags m_valid, m_validating and m_saving hold the state, and refresh()
 * derives the visible buttons, spinners and read-only state from them, so it must follow each
 * change of a flag. Editing the text clears m_valid, which brings the test button back. test() and
 * save() are coroutines that may outlive the dialog, so both check a guarded pointer after
 * waiting. A successful save closes the dialog with true, which open() returns.
 */
#include "config_entregas_expressas_dialog.h"

#include "controllers/controllers_manager.h"
#include "controllers/user_controller.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "services/entregas_expressas_service.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kTokenMinLength = 5;
const QString kInvalidToken = QStringLiteral("Informe um token válido");

// Turns the bool task of save() into one without a result for runDetached(). Taking the task by
// value keeps it alive in this coroutine until it has finished.
QCoro::Task<> expressSaved(QCoro::Task<bool> saving)
{
    co_await std::move(saving);
}

Spinner *expressButtonSpinner(const QColor &color)
{
    auto *spinner = new Spinner(20);
    spinner->setColor(color);
    spinner->setLineWidth(2.5);
    return spinner;
}
} // namespace

ConfigEntregasExpressasDialog::ConfigEntregasExpressasDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("configEntregasExpressas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *label = new QLabel(QStringLiteral("Token do Entregas Expressas"), this);
    label->setObjectName(QStringLiteral("entregasTokenLabel"));
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(label);
    column->addWidget(label);

    m_field = new CustomTextField(QStringLiteral("Cole aqui o token recebido"), this);
    m_field->setObjectName(QStringLiteral("entregasTokenField"));
    m_field->setAccessibleLabel(QStringLiteral("Token do Entregas Expressas"));
    m_field->setMaxLength(kMaxTokenLength);
    // test() and save() apply this same rule through m_field->validate() before doing anything
    // else.
    m_field->setValidator(&ConfigEntregasExpressasDialog::validateToken);
    // Asks input methods not to store or predict the text and not to capitalise it, since a
    // changed letter would make it a different token.
    m_field->lineEdit()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A stored token is loaded before textChanged is connected below, so the load does not run
    // that handler. m_valid is still false, so a stored token also has to be tested before it can
    // be saved again.
    const auto &user = currentUser().value();
    if (user && user->entregasExpressasToken)
        m_field->setText(user->entregasExpressasToken->left(kMaxTokenLength));
    // A key to another service: kept out of sight until asked for.
    m_eye = new QToolButton();
    m_eye->setObjectName(QStringLiteral("entregasTokenVisibility"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setFocusPolicy(Qt::TabFocus);
    m_eye->setAutoRaise(true);
    m_eye->setIconSize(QSize(20, 20));
    m_field->setSuffix(m_eye);
    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_hidden = !m_hidden;
        refreshEye();
    });
    refreshEye();
    column->addWidget(m_field);
    label->setBuddy(m_field->lineEdit());

    m_validText = new QLabel(QStringLiteral("O Token informado é válido!"), this);
    m_validText->setObjectName(QStringLiteral("entregasTokenValid"));
    m_validText->setAlignment(Qt::AlignCenter);
    AppStyles::subtitle().withColor(AppColors::success()).applyTo(m_validText);
    column->addWidget(m_validText);
    column->addSpacing(8);

    m_test = new CustomButton(QStringLiteral("Testar"), this);
    m_test->setObjectName(QStringLiteral("entregasTokenTest"));
    m_test->setBackground(Qt::transparent);
    m_test->setBorderColor(AppColors::primary());
    m_test->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A press handler cannot wait for a coroutine, so the task is started detached with a
    // description of the job.
    m_test->setOnPressed([this] { runDetached(test(), QStringLiteral("testar token do Entregas Expressas")); });
    column->addWidget(m_test);

    m_save = new CustomButton(QStringLiteral("Salvar"), this);
    m_save->setObjectName(QStringLiteral("entregasTokenSave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setOnPressed([this] {
        runDetached(expressSaved(save()), QStringLiteral("salvar token do Entregas Expressas"));
    });
    column->addWidget(m_save);

    connect(m_field, &CustomTextField::textChanged, this, [this] {
        // Whatever was tested is no longer what the field holds.
        m_valid = false;
        refresh();
    });
    // Submitting the field presses whichever button is on screen: the test for an untested token,
    // the save for a tested or empty one.
    connect(m_field, &CustomTextField::submitted, this, [this] {
        if (m_test->isVisible())
            m_test->click();
        else
            m_save->click();
    });
    refresh();
}

// Returns the error text, or nullopt when the token is acceptable. The checks run on the trimmed
// text: "abcd" fails with 4 characters, while " ab cd " trims to 5 and passes the length check but
// fails on the inner blank.
std::optional<QString> ConfigEntregasExpressasDialog::validateToken(const QString &text)
{
    const QString token = text.trimmed();
    if (token.isEmpty())
        return std::nullopt; // saving nothing unlinks the service
    if (token.size() < kTokenMinLength)
        return kInvalidToken;
    for (const QChar ch : token) {
        // The token travels in a header: a blank or a control character inside cannot be one.
        if (ch.isSpace() || ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            return kInvalidToken;
    }
    return std::nullopt;
}

QString ConfigEntregasExpressasDialog::token() const
{
    return m_field->text().trimmed();
}

// The icon and the tooltip name what a click will do, not the current state: a hidden token shows
// the open eye and "Mostrar token". The accessible name is read back from the tooltip, so the
// tooltip must be set first.
void ConfigEntregasExpressasDialog::refreshEye()
{
    m_field->setObscured(m_hidden);
    m_eye->setIcon(AppIcons::icon(m_hidden ? AppIcons::eye : AppIcons::eyeOff, AppColors::textMuted(), 20));
    m_eye->setToolTip(m_hidden ? QStringLiteral("Mostrar token") : QStringLiteral("Ocultar token"));
    m_eye->setAccessibleName(m_eye->toolTip());
}

// Brings the widgets in line with the flags. An empty field shows "Salvar", an untested token
// shows "Testar", and a token that passed shows "Salvar" with the confirmation text, so the two
// buttons are never offered together.
void ConfigEntregasExpressasDialog::refresh()
{
    const bool testing = !m_valid && !token().isEmpty();
    m_validText->setVisible(m_valid);
    m_test->setVisible(testing);
    m_save->setVisible(!testing);
    m_test->setContent(m_validating ? expressButtonSpinner(AppColors::primary()) : nullptr);
    m_save->setContent(m_saving ? expressButtonSpinner(AppColors::onPrimary()) : nullptr);
    // Locked during a save so that the text cannot drift from the token being stored. It stays
    // editable during a test, which is why test() compares the texts afterwards.
    m_field->setReadOnly(m_saving);
}

// Asks the service whether the current token is accepted and records the answer in m_valid. It
// does nothing while another test or save is running or when the field fails its own check.
QCoro::Task<> ConfigEntregasExpressasDialog::test()
{
    if (m_validating || m_saving || !m_field->validate())
        co_return;
    // The dialog can be destroyed while the request is pending. The guarded pointer then becomes
    // null, and the coroutine must return before touching any member.
    QPointer<ConfigEntregasExpressasDialog> self(this);
    // Kept for comparison with the field after the wait. If "abcde" is sent and the field reads
    // "abcdef" when the answer comes, m_valid stays false and no error is shown for the new text.
    const QString tested = token();
    // An empty field passes validation, because it may be saved, but there is nothing to ask the
    // service about.
    if (tested.isEmpty())
        co_return;
    m_validating = true;
    refresh();
    EntregasExpressasService service;
    const bool accepted = co_await service.checkToken(tested);
    if (!self)
        co_return;
    m_validating = false;
    // An answer about a token the field no longer holds says nothing about the one it holds.
    m_valid = accepted && tested == token();
    if (!accepted && tested == token())
        m_field->setErrorText(kInvalidToken);
    refresh();
}

// Stores the token in the current user and returns true if the update finished without an
// exception. It refuses while a test or save is running, when validation fails, or when no user is
// loaded.
QCoro::Task<bool> ConfigEntregasExpressasDialog::save()
{
    if (m_validating || m_saving || !m_field->validate())
        co_return false;
    const QString saved = token();
    // Only a tested token, or none at all, is saved.
    if (!saved.isEmpty() && !m_valid)
        co_return false;
    const auto &current = currentUser().value();
    if (!current)
        co_return false;
    QPointer<ConfigEntregasExpressasDialog> self(this);
    // The edit is made on a copy, so the shared current user is not changed here if the update
    // fails. An empty field becomes nullopt, not an empty string.
    User user = *current;
    user.entregasExpressasToken = saved.isEmpty() ? std::nullopt : std::optional<QString>(saved);
    m_saving = true;
    refresh();
    bool ok = false;
    try {
        const auto controller = ControllersManager::shared<UserController>();
        co_await controller->doUpdateUser(user);
        ok = true;
    } catch (const std::exception &) {
        // The user controller already showed why; the dialog stays open to try again.
    }
    // If the dialog is gone, the outcome is still reported from the local variable, without
    // touching any member.
    if (!self)
        co_return ok;
    m_saving = false;
    refresh();
    // On failure the text and m_valid are unchanged, so "Salvar" stays available and the token can
    // be sent again without a new test.
    if (ok)
        AppDialogs::close(this, true);
    co_return ok;
}

// Shows the dialog and waits for it to close. An invalid result, meaning that it ended without a
// value, counts as not saved.
QCoro::Task<bool> ConfigEntregasExpressasDialog::open(QWidget *context)
{
    AlertDialogOptions options;
    options.maxWidth = 480;
    const QVariant value = co_await AppDialogs::showAlertDialog(context, new ConfigEntregasExpressasDialog(),
                                                                QStringLiteral("Configurar Entregas Expressas"), options);
    co_return value.isValid() && value.toBool();
}
