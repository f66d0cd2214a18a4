/*
 * Confirms the cancellation of an order and collects an optional note. The buttons close the
 * dialog with a bare true or false, so the note travels separately: ask() mirrors the field into a
 * shared string while the user types. Once the dialog has closed, ask() combines the two into an
 * Answer, taking the note only when the user confirmed.
 */
#include "storefront_cancel_dialog.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"
#include "views/components/inputs/custom_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StorefrontCancelDialog::StorefrontCancelDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storefrontCancelDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *text = new QLabel(
        QStringLiteral("O cliente vê o cancelamento na página de acompanhamento. Não dá para desfazer."), this);
    text->setObjectName(QStringLiteral("storefrontCancelMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(text);
    column->addWidget(text);

    // No validator is set, as the note is optional and a blank one must not hold up the
    // cancellation.
    m_field = new CustomTextField(QStringLiteral("Motivo (opcional). Ex.: acabou o ingrediente"), this);
    m_field->setObjectName(QStringLiteral("storefrontCancelReason"));
    m_field->setMaxLines(2);
    m_field->setAccessibleLabel(QStringLiteral("Motivo (opcional)"));
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *back = new QPushButton(QStringLiteral("Voltar"), this);
    back->setObjectName(QStringLiteral("storefrontCancelBack"));
    back->setProperty("variant", QStringLiteral("outlined"));
    back->setCursor(Qt::PointingHandCursor);
    auto *confirm = new QPushButton(QStringLiteral("Cancelar pedido"), this);
    confirm->setObjectName(QStringLiteral("storefrontCancelConfirm"));
    confirm->setProperty("variant", QStringLiteral("danger"));
    confirm->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(back, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    // Only the decision goes through close(); ask() already has the text from its own connection.
    connect(back, &QPushButton::clicked, this, [this] { AppDialogs::close(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { AppDialogs::close(this, true); });
}

QString StorefrontCancelDialog::titleFor(const QString &displayId)
{
    return QStringLiteral("Cancelar o pedido #") + displayId + QLatin1Char('?');
}

QCoro::Task<StorefrontCancelDialog::Answer> StorefrontCancelDialog::ask(QWidget *context, QString displayId)
{
    auto *content = new StorefrontCancelDialog();
    // The note is read when the button is pressed, before the content goes with the dialog.
    auto note = std::make_shared<QString>();
    // Connected before the dialog is shown, so no edit is missed. The lambda and the coroutine
    // share ownership of the string, which therefore stays readable after the field is destroyed.
    // With the content as receiver, the connection ends when the content does.
    QObject::connect(content->m_field, &CustomTextField::textChanged, content,
                     [note](const QString &text) { *note = text; });
    AlertDialogOptions options;
    options.dismissible = true;
    options.showCloseButton = false;
    options.maxWidth = 420;
    const QVariant value = co_await AppDialogs::showAlertDialog(context, content, titleFor(displayId), options);
    Answer answer;
    // Closing by any way that gives no value leaves this false, the same as "Voltar", and whatever
    // was typed is dropped.
    answer.confirmed = value.isValid() && value.toBool();
    if (answer.confirmed) {
        const QString trimmed = note->trimmed();
        // A note of blanks alone leaves the reason unset, so callers can tell "no note" from a
        // text without checking for an empty string.
        if (!trimmed.isEmpty())
            answer.reason = trimmed;
    }
    co_return answer;
}
