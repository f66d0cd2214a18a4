#pragma once

#include "provider_auth_panel.h"

class QLabel;
class QTimer;
class QToolButton;

// iFood's device-code sign-in. The store opens the activation address (or types the activation
// code there), iFood answers with an authorisation code, and the store pastes that here. The field
// for it comes 5 s after the panel opens, once the store had time to go to iFood.
class IfoodAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    static constexpr int kAuthorizationCodeLength = 12;

    IfoodAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

    bool secondStepShown() const { return m_secondStepShown; }

    // "Abrir IFood": the activation address in the browser.
    void openActivationLink();
    // "COPIAR": the activation code to the clipboard.
    void copyActivationCode();
    // "Colar": the clipboard's code, without surrounding blanks, in place of the field's text.
    void pasteAuthorizationCode();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCodeBox();
    QWidget *buildSecondStep();
    void showSecondStep();

    const QString m_activationCode;
    const QString m_activationUrl;
    bool m_secondStepShown = false;
    QTimer *m_secondStepTimer = nullptr;
    QWidget *m_secondStep = nullptr;
    CustomTextField *m_authorizationCode = nullptr;
};
