#pragma once

#include "provider_auth_panel.h"

class QToolButton;

// Delivery Much links with the account's user and password: {username, password}. A connection
// that already names a user keeps it; only the password is asked again.
class DeliveryMuchAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    DeliveryMuchAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

    bool usernameLocked() const { return !m_lockedUsername.isEmpty(); }
    bool passwordHidden() const { return m_passwordHidden; }

private:
    void refreshPasswordVisibility();

    // The stored user name when the backend already has one.
    QString m_lockedUsername;
    bool m_passwordHidden = true;
    CustomTextField *m_username = nullptr;
    CustomTextField *m_password = nullptr;
    QToolButton *m_eye = nullptr;
};
