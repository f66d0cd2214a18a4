#include "ai_pede_auth_panel.h"

#include "views/components/inputs/custom_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

AiPedeAuthPanel::AiPedeAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent)
{
    column()->addWidget(leadLabel(QStringLiteral("Digite a sua chave de Impressão da sua conta no "),
                                  QStringLiteral("AiPede"), this));
    // The key is never read back from the connection: the backend does not hand it out again.
    m_key = addField(column(), QStringLiteral("Chave de Impressão"), QStringLiteral("aipedeKey"),
                     AppValidator::minLengthRule(10));
    const auto confirm = [this] { submit(this, [this] { return Json{{"token", JsonRead::toStd(m_key->text())}}; }); };
    connect(m_key, &CustomTextField::submitted, this, confirm);
    column()->addWidget(actionRow(QStringLiteral("Concluir"), confirm, this));
}
