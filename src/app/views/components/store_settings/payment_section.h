#pragma once

#include "store_form_section.h"

#include "models/catalog/store_settings.h"

#include <QHash>
#include <QList>

class CustomTextField;
class SwitchControl;

// "Pagamento": one switch per method the storefront offers; the Pix key when Pix is on.
class PaymentSection : public StoreFormSection
{
    Q_OBJECT
public:
    explicit PaymentSection(const StoreSettings &settings, QWidget *parent = nullptr);

    Json payload() const override;

    // The methods on, in the order they were turned on (the saved ones first, as loaded).
    const QList<StorePaymentMethod> &methods() const { return m_methods; }
    SwitchControl *switchFor(const QString &method) const;
    CustomTextField *pixKeyField() const { return m_pixKey; }

private:
    void setMethod(const QString &method, bool on);
    StorePaymentMethod *find(const QString &method);

    QList<StorePaymentMethod> m_methods;
    // The records of the methods switched off in this form, by value, to put back when switched on.
    QHash<QString, StorePaymentMethod> m_switchedOff;
    CustomTextField *m_pixKey = nullptr;
};
