/*
 * Collects the user name and password that link a Delivery Much account. A user name already
 * stored is locked and sent back as it was, so that just the password has to be typed. The eye
 * button flips m_passwordHidden, and refreshPasswordVisibility() brings the field and the button
 * in line with it. Enter in a field and the action row share one confirm step.
 */
#include "delivery_much_auth_panel.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "views/components/inputs/custom_text_field.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// m_lockedUsername is set before the body runs because the field's text, its enabled state and the
// confirm step all depend on it.
DeliveryMuchAuthPanel::DeliveryMuchAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent), m_lockedUsername(authText("username"))
{
    column()->addWidget(leadLabel(QStringLiteral("Digite os dados da sua conta no "), QStringLiteral("Delivery Much"), this));

    m_username = addField(column(), QStringLiteral("Usuário"), QStringLiteral("deliveryMuchUsername"),
                          AppValidator::minLengthRule(3), m_lockedUsername);
    // A disabled field shows the kit's lock and is left out of the checks: the backend's name stands.
    m_username->setEnabled(!usernameLocked());

    m_password = addField(column(), QStringLiteral("Senha"), QStringLiteral("deliveryMuchPassword"),
                          AppValidator::minLengthRule(6));
    m_eye = new QToolButton();
    m_eye->setObjectName(QStringLiteral("deliveryMuchPasswordVisibility"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(20, 20));
    // Tab focus alone means that a click on the eye does not take the focus away from the password
    // field.
    m_eye->setFocusPolicy(Qt::TabFocus);
    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refreshPasswordVisibility();
    });
    m_password->setSuffix(m_eye);
    // Sets the first icon, tooltip and masking; it uses both m_password and m_eye, so it cannot
    // run before they exist.
    refreshPasswordVisibility();

    // The password goes straight from the field into the value; the panel keeps no copy of it.
    const auto confirm = [this] {
        submit(this, [this] {
            // A locked name is taken from the stored value and not from the disabled field.
            const QString username = usernameLocked() ? m_lockedUsername : m_username->text();
            return Json{{"username", JsonRead::toStd(username)}, {"password", JsonRead::toStd(m_password->text())}};
        });
    };
    connect(m_username, &CustomTextField::submitted, this, confirm);
    connect(m_password, &CustomTextField::submitted, this, confirm);
    column()->addWidget(actionRow(QStringLiteral("Concluir"), confirm, this));
}

void DeliveryMuchAuthPanel::refreshPasswordVisibility()
{
    m_password->setObscured(m_passwordHidden);
    // Icon and text name what a click will do, not the current state: a hidden password shows the
    // open eye and "Mostrar senha".
    m_eye->setIcon(AppIcons::icon(m_passwordHidden ? AppIcons::eye : AppIcons::eyeOff, AppColors::textMuted(), 20));
    const QString purpose = m_passwordHidden ? QStringLiteral("Mostrar senha") : QStringLiteral("Ocultar senha");
    m_eye->setToolTip(purpose);
    m_eye->setAccessibleName(purpose);
}
