/*
 * Asks for a single token and hands it on as an object with one key. The field starts with the
 * stored token, if any, and both ways of confirming go through submit(), which applies the minimum
 * length of 5.
 */
#include "uai_rango_auth_panel.h"

#include "views/components/inputs/custom_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

UaiRangoAuthPanel::UaiRangoAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent)
{
    column()->addWidget(leadLabel(QStringLiteral("Digite os dados da sua conta no "), QStringLiteral("UaiRango"), this));
    m_token = addField(column(), QStringLiteral("Token do Estabelecimento"), QStringLiteral("uairangoToken"),
                       AppValidator::minLengthRule(5), authText("token_estabelecimento"));
    const auto confirm = [this] {
        // The panel has one step, so the whole panel serves as the form to check.
        submit(this, [this] { return Json{{"token_estabelecimento", JsonRead::toStd(m_token->text())}}; });
    };
    connect(m_token, &CustomTextField::submitted, this, confirm);
    column()->addWidget(actionRow(QStringLiteral("Concluir"), confirm, this));
}
