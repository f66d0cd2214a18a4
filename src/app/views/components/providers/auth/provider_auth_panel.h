#pragma once

#include "core/json_read.h"
#include "models/provider.h"

#include <QWidget>
#include <functional>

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

private:
    Provider m_provider;
    OnDone m_onDone;
};
