/*
 * Collects the store id and integration key that link an Anota AI account. The constructor builds
 * both fields, a help link and the action row. Pressing Enter in either field or using the action
 * row runs the same confirm step, which hands submit() a function that builds the JSON value. The
 * help link opens a separate dialog and leaves the fields as they are.
 */
#include "anota_ai_auth_panel.h"

#include "anota_ai_help_dialog.h"
#include "core/run_detached.h"
#include "views/components/inputs/custom_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnotaAIAuthPanel::AnotaAIAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent)
{
    column()->addWidget(leadLabel(QStringLiteral("Digite os dados da sua conta no "), QStringLiteral("AnotaAI"), this));
    // The name read here, like merchant_token below, is also the one written in the confirm step;
    // the two must stay equal for a stored value to be found again.
    m_merchantId = addField(column(), QStringLiteral("ID da Loja"), QStringLiteral("anotaaiMerchantId"),
                            AppValidator::minLengthRule(5), authText("merchant_id"));
    m_merchantToken = addField(column(), QStringLiteral("Chave de Integração"), QStringLiteral("anotaaiMerchantToken"),
                               AppValidator::minLengthRule(5), authText("merchant_token"));

    auto *help = linkButton(QStringLiteral("Onde encontrar"), AppIcons::help, this);
    help->setObjectName(QStringLiteral("anotaaiHelp"));
    connect(help, &QPushButton::clicked, this, &AnotaAIAuthPanel::showHelp);
    auto *helpRow = new QHBoxLayout();
    helpRow->setContentsMargins(0, 0, 0, 0);
    helpRow->addWidget(help);
    helpRow->addStretch(1);
    column()->addLayout(helpRow);

    const auto confirm = [this] {
        // The inner lambda reads the fields when it is called, so the value holds the text at that
        // moment and not what was there when the panel was built.
        submit(this, [this] {
            return Json{{"merchant_id", JsonRead::toStd(m_merchantId->text())},
                        {"merchant_token", JsonRead::toStd(m_merchantToken->text())}};
        });
    };
    connect(m_merchantId, &CustomTextField::submitted, this, confirm);
    connect(m_merchantToken, &CustomTextField::submitted, this, confirm);
    column()->addWidget(actionRow(QStringLiteral("Concluir"), confirm, this));
}

void AnotaAIAuthPanel::showHelp()
{
    // open() is a coroutine and this plain slot cannot await it, so the task is handed to
    // runDetached().
    runDetached(AnotaAIHelpDialog::open(this), QStringLiteral("ajuda Anota AI"));
}
