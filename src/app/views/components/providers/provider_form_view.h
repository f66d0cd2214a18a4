#pragma once

#include "models/provider_form.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class CheckboxControl;
class ProviderSelect;

// The body of the "Nova conexão" dialog: which marketplace, and whether every team gets it.
class ProviderFormView : public QWidget
{
    Q_OBJECT
public:
    explicit ProviderFormView(QWidget *parent = nullptr);

    // Validates; the form when a marketplace is chosen.
    std::optional<ProviderForm> submit();

    ProviderSelect *providerField() const { return m_select; }
    CheckboxControl *addToTeamsBox() const { return m_addToTeams; }

    // Opens the dialog; the form only when "Continuar" closed it.
    static QCoro::Task<std::optional<ProviderForm>> ask(QWidget *context);

signals:
    void accepted(const ProviderForm &form);

private:
    ProviderSelect *m_select = nullptr;
    CheckboxControl *m_addToTeams = nullptr;
};
