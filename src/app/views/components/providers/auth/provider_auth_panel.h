#pragma once

#include "core/json_read.h"
#include "helpers/app_icons.h"
#include "helpers/app_validator.h"
#include "models/provider.h"

#include <QWidget>
#include <functional>

class CustomTextField;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The body of the "Autenticação" dialog: the sign-in panel of one connection's marketplace. It
// reads what the backend already knows from the connection's `authData`, asks for the rest and
// hands one value to `onDone` ("Concluir"). The dialog stays open until the caller closes it, so
// a refused sign-in keeps what was typed.
class ProviderAuthPanel : public QWidget
{
    Q_OBJECT
public:
    using OnDone = std::function<void(const Json &value)>;

    // `authPanel` of the connection's marketplace; the storefront gets an empty panel.
    static ProviderAuthPanel *authPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

    const Provider &provider() const { return m_provider; }

signals:
    // "Cancelar": the dialog closes without a value.
    void cancelled();

protected:
    ProviderAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent);
    void done(const Json &value) const;

    // What the backend already knows under `key` as text; "" when absent or null.
    QString authText(const char *key) const;
    // The panel's column; panels stack their parts in it.
    QVBoxLayout *column() const { return m_column; }

    // The lead sentence with the marketplace's name in the accent ("Digite os dados da sua conta no
    // Delivery Much").
    QLabel *leadLabel(const QString &lead, const QString &marketplace, QWidget *parent) const;
    // A kit text field under its label, added to `into`.
    CustomTextField *addField(QVBoxLayout *into, const QString &label, const QString &objectName, TextRule rule,
                              const QString &initial = {});
    // A link in the accent with its icon ("COPIAR", "Onde encontrar").
    QPushButton *linkButton(const QString &text, AppIcons::Shape icon, QWidget *parent) const;
    // "Cancelar" (outlined) and the confirm button, 120 wide each, at the end of a row.
    QWidget *actionRow(const QString &confirmLabel, std::function<void()> onConfirm, QWidget *parent);
    // Runs the checks of every enabled field inside `form` and hands `value()` on when they pass;
    // `value` is only built then, so an unchecked secret never leaves the fields.
    bool submit(QWidget *form, const std::function<Json()> &value);

private:
    Provider m_provider;
    OnDone m_onDone;
    QVBoxLayout *m_column = nullptr;
};
