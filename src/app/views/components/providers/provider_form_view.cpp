/*
 * Shows a marketplace picker and a checkbox, and can run them as a dialog that a coroutine waits
 * for. The button calls submit(), and a form is emitted through accepted only when submit()
 * returns one. ask() listens for that signal, stores the form and closes the dialog, then hands
 * the stored value to its caller.
 */
#include "provider_form_view.h"

#include "helpers/app_dialogs.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/form_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/providers/provider_select.h"

#include <QVBoxLayout>
#include <memory>

ProviderFormView::ProviderFormView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("providerFormView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Starts with ifood as the value. The empty braces leave the change callback unset, because
    // submit() reads the choice when it is needed.
    m_select = new ProviderSelect(ProviderEnum(ProviderEnum::ifood), {}, this);
    column->addWidget(new LabeledField(QStringLiteral("Integração"), m_select, {}, this));

    m_addToTeams = new CheckboxControl(QStringLiteral("Adicionar a todas as equipes"), {}, this);
    m_addToTeams->setObjectName(QStringLiteral("addToTeamsBox"));
    m_addToTeams->setAccessibleName(QStringLiteral("Adicionar a todas as equipes"));
    column->addWidget(m_addToTeams);

    auto *next = new CustomButton(QStringLiteral("Continuar"), this);
    next->setObjectName(QStringLiteral("providerFormContinue"));
    next->setButtonWidth(200);
    next->setOnPressed([this] {
        if (const auto form = submit())
            emit accepted(*form);
    });
    column->addWidget(next, 0, Qt::AlignHCenter);
}

std::optional<ProviderForm> ProviderFormView::submit()
{
    if (!FormField::validateAll(this))
        return std::nullopt;
    // The picker can report no value, so the optional is tested before it is dereferenced.
    const auto chosen = m_select->provider();
    if (!chosen)
        return std::nullopt;
    ProviderForm form;
    form.provider.provider = *chosen;
    form.addToTeams = m_addToTeams->isChecked();
    return form;
}

QCoro::Task<std::optional<ProviderForm>> ProviderFormView::ask(QWidget *context)
{
    auto *view = new ProviderFormView();
    // Shared by the coroutine and the lambda, so neither depends on the other's lifetime. It stays
    // empty unless accepted fires, so dismissing the dialog returns nullopt.
    auto result = std::make_shared<std::optional<ProviderForm>>();
    connect(view, &ProviderFormView::accepted, view, [view, result](const ProviderForm &form) {
        *result = form;
        // The form is stored before this close, since the code after the await reads it.
        AppDialogs::close(view, true);
    });
    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 460;
    co_await AppDialogs::showAlertDialog(context, view, QStringLiteral("Nova conexão"), options);
    co_return *result;
}
