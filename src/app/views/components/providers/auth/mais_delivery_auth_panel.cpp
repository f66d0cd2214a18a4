/*
 * Shows two steps in one panel, one at a time: a partner number to pass on to the franchisee, then
 * a form for the restaurant id. Both are built in the constructor, and setStep() switches between
 * them by visibility, so a typed id survives a change of step. "Continuar" just moves to the
 * second step, while "Concluir" checks the id and hands it on through submit().
 */
#include "mais_delivery_auth_panel.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// How Mais Delivery franchisees know this system.
const QString kPartnerId = QStringLiteral("327 - Ridodor");

// Installs a column without margins on the step widget. Each step has its own widget and layout,
// so hiding that widget hides all its parts together.
QVBoxLayout *stepColumn(QWidget *step)
{
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    return layout;
}
} // namespace

MaisDeliveryAuthPanel::MaisDeliveryAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent)
{
    m_partnerStep = new QWidget(this);
    m_partnerStep->setObjectName(QStringLiteral("maisDeliveryPartnerStep"));
    auto *first = stepColumn(m_partnerStep);
    auto *ask = new QLabel(QStringLiteral("Primeiro, solicite ao seu franqueado a vinculação do seu restaurante a nossa empresa:"),
                           m_partnerStep);
    ask->setWordWrap(true);
    AppStyles::subHeader().applyTo(ask);
    first->addWidget(ask);
    auto *partner = new QLabel(kPartnerId, m_partnerStep);
    partner->setObjectName(QStringLiteral("maisDeliveryPartner"));
    partner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppStyles::header().withColor(AppColors::primary()).applyTo(partner);
    first->addWidget(partner);
    first->addWidget(actionRow(QStringLiteral("Continuar"), [this] { setStep(Step::restaurant); }, m_partnerStep));
    column()->addWidget(m_partnerStep);

    m_restaurantStep = new QWidget(this);
    m_restaurantStep->setObjectName(QStringLiteral("maisDeliveryRestaurantStep"));
    auto *second = stepColumn(m_restaurantStep);
    second->addWidget(leadLabel(QStringLiteral("Digite os dados da sua conta no "), QStringLiteral("Mais Delivery"),
                                m_restaurantStep));
    // Starts with the id already stored in the connection, if there is one.
    m_restaurantId = addField(second, QStringLiteral("ID do Restaurante"), QStringLiteral("maisDeliveryRestaurantId"),
                              AppValidator::requiredRule(), authText("id_restaurante"));
    m_restaurantId->setKeyboard(CustomTextField::Keyboard::number);
    // The pattern accepts digits and also empty text, so the field can be cleared while editing.
    // Emptiness is left to requiredRule() at confirmation.
    m_restaurantId->addMask(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*"))));
    // Used by both the field's submitted signal and the button. The id travels as text, not as a
    // number, so leading zeros survive: "0042" stays "0042".
    const auto confirm = [this] {
        submit(m_restaurantStep, [this] { return Json{{"id_restaurante", JsonRead::toStd(m_restaurantId->text())}}; });
    };
    connect(m_restaurantId, &CustomTextField::submitted, this, confirm);
    second->addWidget(actionRow(QStringLiteral("Concluir"), confirm, m_restaurantStep));
    column()->addWidget(m_restaurantStep);

    // Comes last because setStep() touches both step widgets, which must exist by now.
    setStep(Step::partner);
}

// Exactly one step is left unhidden after each call. This is public, so it may run before the
// panel is on screen, as it does in the constructor; the focus is then left alone. Otherwise the
// id field gets it, after its step has been made visible.
void MaisDeliveryAuthPanel::setStep(Step step)
{
    m_step = step;
    m_partnerStep->setVisible(step == Step::partner);
    m_restaurantStep->setVisible(step == Step::restaurant);
    if (step == Step::restaurant && isVisible())
        m_restaurantId->setFocus(Qt::OtherFocusReason);
}
