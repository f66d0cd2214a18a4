/*
 * Walks a password reset through its email, code and password steps, publishing step, busy and
 * cooldown as observable values. requestCode keeps the trimmed email and confirmCode the trimmed
 * code; changePassword sends both with the new password, so it relies on what the earlier steps
 * stored. While busy is set, another request returns at once. After a wait, a QPointer tells
 * whether the controller still exists before its members are touched.
 */
#include "password_reset_controller.h"

#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"
#include "repositories/user_repository.h"

#include <chrono>

using namespace std::chrono_literals;

PasswordResetController::PasswordResetController(QObject *parent) : QObject(parent) {}

PasswordResetController::~PasswordResetController() { stopCooldown(); }

void PasswordResetController::reset()
{
    stopCooldown();
    step.setValue(PasswordResetStep::email);
    busy.setValue(false);
    cooldown.setValue(0);
    m_email.clear();
    m_code.clear();
}

// Enters the flow at a chosen step with the email already known; the later requests send this
// stored address.
void PasswordResetController::showStep(PasswordResetStep shown, QString email)
{
    m_email = email.trimmed();
    step.setValue(shown);
}

void PasswordResetController::startCooldown()
{
    // A repeated request would otherwise leave two timers counting down the same value.
    stopCooldown();
    cooldown.setValue(60);
    m_cooldownTimer = new PeriodicTimer(1s, [this] {
        // The first tick takes 60 to 59; the sixtieth finds 1, gets 0, and stops the timer.
        const int left = cooldown.value() - 1;
        if (left < 1) {
            stopCooldown();
            cooldown.setValue(0);
            return;
        }
        cooldown.setValue(left);
    }, this);
}

void PasswordResetController::stopCooldown()
{
    if (m_cooldownTimer) {
        m_cooldownTimer->cancel();
        // Deletion is deferred because the countdown ends itself from inside the timer's own
        // callback, which is still running here.
        m_cooldownTimer->deleteLater();
    }
    m_cooldownTimer = nullptr;
}

QCoro::Task<> PasswordResetController::requestCode(QString email)
{
    if (busy.value())
        co_return;
    QPointer<PasswordResetController> self(this);
    m_email = email.trimmed();
    busy.setValue(true);
    try {
        co_await m_service.forgot(m_email);
    } catch (const std::exception &error) {
        AppToasts::showError(error);
        if (self)
            busy.setValue(false);
        co_return;
    }
    if (!self)
        co_return;
    // Reached only when the service took the request: a failure keeps the current step and starts
    // no cooldown, so the user can ask again at once.
    step.setValue(PasswordResetStep::code);
    startCooldown();
    busy.setValue(false);
}

QCoro::Task<PasswordResetController::CodeCheck> PasswordResetController::confirmCode(QString code)
{
    // A second confirmation while one runs is no verdict on the code.
    if (busy.value())
        co_return CodeCheck::ignored;
    QPointer<PasswordResetController> self(this);
    m_code = code.trimmed();
    busy.setValue(true);
    // CodeRefused turns this into refused, any other std::exception into failed. The specific
    // handler stands first because catch blocks are tried in order.
    CodeCheck verdict = CodeCheck::accepted;
    try {
        co_await m_service.verify(m_email, m_code);
    } catch (const CodeRefused &error) {
        AppToasts::showError(error);
        verdict = CodeCheck::refused;
    } catch (const std::exception &error) {
        AppToasts::showError(error);
        verdict = CodeCheck::failed;
    }
    // The verdict is a local, so the caller still gets it when the controller is gone.
    if (!self)
        co_return verdict;
    if (verdict == CodeCheck::accepted)
        step.setValue(PasswordResetStep::password);
    busy.setValue(false);
    co_return verdict;
}

QCoro::Task<bool> PasswordResetController::changePassword(QString password)
{
    if (busy.value())
        co_return false;
    QPointer<PasswordResetController> self(this);
    busy.setValue(true);
    LoadingOverlay::show(QStringLiteral("Salvando sua nova senha..."));
    bool failed = false;
    try {
        User user = co_await m_service.reset(m_email, m_code, std::move(password));
        co_await UserRepository::setUserData(std::make_shared<User>(std::move(user)));
        if (const auto &signedIn = currentUser().value()) {
            signedIn->authenticated = true;
            currentUser().notifyListeners();
        }
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
        failed = true;
    }
    if (failed) {
        if (self)
            busy.setValue(false);
        co_return false;
    }
    // The settings come along as after any sign-in; the new password already holds without them.
    try {
        co_await SettingRepository::getSettingData();
    } catch (const std::exception &) {
    }
    LoadingOverlay::hide();
    AppToasts::success(QString(), QStringLiteral("Senha alterada. Bem-vindo de volta!"));
    // reset() also releases busy and forgets the email and code, so success needs no separate
    // cleanup.
    if (self)
        reset();
    co_return true;
}
