#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class CustomButton;
class CustomTextField;
class PasswordResetController;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class ResetCodeInput;

// Forgotten password in three steps on one page: e-mail, the e-mailed code, the new password.
// A successful reset signs the user in and opens the home page.
class PasswordResetPage : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordResetPage(QWidget *parent = nullptr);

    ResetCodeInput *codeInput() const { return m_codeInput; }
    QString codeError() const { return m_codeError; }
    // The text under the code boxes; empty clears it.
    void setCodeError(const QString &error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildEmailStep();
    QWidget *buildCodeStep();
    QWidget *buildPasswordStep();
    CustomButton *buildSubmit(const QString &label, const char *name, QWidget *parent);

    void onSendCode();
    void onResend();
    void onCodeEntered(const QString &code);
    void onSavePassword();

    void refreshStep();
    void refreshBusy();
    void refreshCooldown();
    void refreshVisibility();
    void refreshTheme();

    std::shared_ptr<PasswordResetController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_text = nullptr;
    QStackedWidget *m_steps = nullptr;
    CustomTextField *m_email = nullptr;
    ResetCodeInput *m_codeInput = nullptr;
    QLabel *m_codeErrorLabel = nullptr;
    QLabel *m_autoNote = nullptr;
    QPushButton *m_resend = nullptr;
    CustomTextField *m_password = nullptr;
    CustomTextField *m_confirmation = nullptr;
    QToolButton *m_eye = nullptr;
    CustomButton *m_sendButton = nullptr;
    CustomButton *m_saveButton = nullptr;
    QPushButton *m_back = nullptr;
    QString m_codeError;
    bool m_hidePasswords = true;
    bool m_refreshingTheme = false;
};
