/*
 * Asks for a cancellation or rejection reason in a dialog and hands the text back to a coroutine.
 * ask() shows the widget and suspends; the button runs submit(), which closes the dialog with the
 * text once the field's validator, check(), accepts it. That value resumes ask(), which returns
 * it, or none if the dialog closed without one.
 */
#include "reason_text_dialog.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

ReasonTextDialog::ReasonTextDialog(Kind kind, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reasonTextDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The same sentence serves as the visible lead and as the field's accessible label, so a
    // screen reader hears what the others read.
    const QString lead = kind == Kind::rejection ? QStringLiteral("Digite o motivo da rejeição")
                                                 : QStringLiteral("Digite o motivo do cancelamento");
    auto *text = new QLabel(lead, this);
    text->setObjectName(QStringLiteral("reasonLead"));
    text->setWordWrap(true);
    AppStyles::subHeader().applyTo(text);
    column->addWidget(text);

    m_field = new CustomTextField(this);
    m_field->setObjectName(QStringLiteral("reasonField"));
    m_field->setMaxLines(5);
    m_field->setMaxLength(kMaxLength);
    m_field->setAccessibleLabel(lead);
    m_field->setValidator([](const QString &value) { return check(value); });
    column->addWidget(m_field);

    auto *next = new CustomButton(QStringLiteral("Continuar"), this);
    next->setObjectName(QStringLiteral("reasonContinue"));
    next->setButtonWidth(300);
    next->setOnPressed([this] { submit(); });
    column->addSpacing(4);
    column->addWidget(next, 0, Qt::AlignHCenter);
}

std::optional<QString> ReasonTextDialog::check(const QString &text)
{
    // Blanks alone say nothing to the customer: they count as an empty reason.
    const QString meaningful = text.trimmed();
    if (meaningful.isEmpty())
        return QStringLiteral("Campo obrigatório");
    // Counted after trimming: three letters with two blanks on each side are seven characters, but
    // only three count and the text is turned down.
    if (meaningful.size() < kMinLength)
        return QStringLiteral("Digite pelo menos 5 caracteres");
    return std::nullopt;
}

bool ReasonTextDialog::submit()
{
    // A failed check leaves the dialog open, so the reason can be corrected.
    if (!m_field->validate())
        return false;
    // Sent as typed: check() trims only its own copy, so blanks around the reason stay in the
    // result.
    AppDialogs::close(this, m_field->text());
    return true;
}

QCoro::Task<std::optional<QString>> ReasonTextDialog::ask(QWidget *context, Kind kind)
{
    const QVariant value = co_await AppDialogs::showAlertDialog(context, new ReasonTextDialog(kind),
                                                                QStringLiteral("Motivo do cancelamento"));
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}
