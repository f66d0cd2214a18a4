#pragma once

#include "models/user.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CustomButton;
class CustomTextField;
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

// Sign-in page: "entrar" and "criar conta" on two tabs, and the hand-over token sign-in when a
// token waits in device().
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    enum Tab { signInTab = 0, signUpTab = 1 };

    explicit LoginPage(QWidget *parent = nullptr);

    // A page in a given state for pictures of the product: no token sign-in, no network.
    struct Fixture {
        Tab tab = signInTab;
        QString name;
        QString email;
        QString password;
        QString confirmation;
        // Runs the current tab's validation, as a press of the main button would.
        bool validate = false;
    };
    static LoginPage *withFixture(const Fixture &fixture, QWidget *parent = nullptr);

    Tab currentTab() const { return m_tab; }
    bool isSwitchingTabs() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LoginPage(bool startTokenSignIn, QWidget *parent);

    QWidget *buildSignInForm();
    QWidget *buildSignUpForm();
    QToolButton *buildVisibilityToggle(bool signUp);
    void refreshVisibility();
    void refreshTexts();
    void refreshTheme();
    void switchTab();
    void fitFormsToTab();
    void onMainPressed();
    void onForgotPassword();
    void onTraining();
    void onStarted();
    void setBusy(bool busy);

    Tab m_tab = signInTab;
    bool m_hideSignInPassword = true;
    bool m_hideSignUpPassword = true;
    bool m_busy = false;
    bool m_refreshingTheme = false;

    // What the forms saved on the last valid press.
    QString m_email;
    QString m_password;
    User m_newUser;

    QScrollArea *m_scroll = nullptr;
    QFrame *m_card = nullptr;
    QWidget *m_brand = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_lostSignIn = nullptr;
    QStackedWidget *m_forms = nullptr;
    QWidget *m_signInForm = nullptr;
    QWidget *m_signUpForm = nullptr;
    CustomTextField *m_signInEmail = nullptr;
    CustomTextField *m_signInPassword = nullptr;
    CustomTextField *m_signUpName = nullptr;
    CustomTextField *m_signUpEmail = nullptr;
    CustomTextField *m_signUpPassword = nullptr;
    CustomTextField *m_signUpConfirmation = nullptr;
    QToolButton *m_signInEye = nullptr;
    QToolButton *m_signUpEye = nullptr;
    QPushButton *m_forgot = nullptr;
    QPushButton *m_training = nullptr;
    CustomButton *m_mainButton = nullptr;
    QLabel *m_mainLabel = nullptr;
    QLabel *m_mainArrow = nullptr;
    QAbstractButton *m_switchButton = nullptr;
    QVariantAnimation *m_tabAnimation = nullptr;
};
