#pragma once

#include "core/notifier.h"
#include "core/timing.h"
#include "services/password_reset_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

enum class PasswordResetStep { email, code, password };

// The forgotten-password flow: e-mail, code, new password. One shared instance, dropped at
// sign-out; the page resets it each time it opens.
class PasswordResetController : public QObject
{
    Q_OBJECT
public:
    // How a typed code fared: only `refused` means the backend said the code is wrong.
    enum class CodeCheck { ignored, accepted, refused, failed };

    explicit PasswordResetController(QObject *parent = nullptr);
    ~PasswordResetController() override;

    Notifier<PasswordResetStep> step{PasswordResetStep::email};
    Notifier<bool> busy{false};
    // Seconds left before a new code may be asked for.
    Notifier<int> cooldown{0};

    QString email() const { return m_email; }
    QString code() const { return m_code; }

    void reset();
    // Puts the flow on a step as if the code had been sent to `email` (previews).
    void showStep(PasswordResetStep shown, QString email);
    QCoro::Task<> requestCode(QString email);
    QCoro::Task<CodeCheck> confirmCode(QString code);
    QCoro::Task<bool> changePassword(QString password);

private:
    void startCooldown();
    void stopCooldown();

    PasswordResetService m_service;
    QString m_email;
    QString m_code;
    QPointer<PeriodicTimer> m_cooldownTimer;
};
