#pragma once

#include "models/deliverymuch/delivery_much_company.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QFrame>

class CustomButton;
class CustomTextField;
class QLabel;
class Spinner;
class SwitchControl;

// One Delivery Much store in the "Suas lojas" dialog: its picture, name and CNPJ, the "Aberto"
// switch, and its delivery and pickup times with "Salvar". A placeholder card has the same shape
// and does nothing.
class DeliveryMuchCompanyItem : public QFrame
{
    Q_OBJECT
public:
    DeliveryMuchCompanyItem(Provider provider, DeliveryMuchCompany company, bool placeholder = false,
                            QWidget *parent = nullptr);

    const DeliveryMuchCompany &company() const { return m_company; }
    bool isPlaceholder() const { return m_placeholder; }
    bool isSaving() const { return m_saving; }

    SwitchControl *onlineSwitch() const { return m_switch; }
    CustomTextField *deliveryField() const { return m_delivery; }
    CustomTextField *pickupField() const { return m_pickup; }
    CustomButton *saveButton() const { return m_save; }

    // Opens or closes the store on Delivery Much.
    QCoro::Task<> changeStatus(bool online);
    // Checks both times and sends them; false when a field stopped it or nothing was sent.
    QCoro::Task<bool> saveTimes();

    // Minutes typed in a time field: an integer of at least 1, else the field's message.
    static std::optional<QString> validateMinutes(const QString &text);

private:
    void setSaving(bool saving);

    Provider m_provider;
    DeliveryMuchCompany m_company;
    bool m_placeholder = false;
    bool m_saving = false;
    SwitchControl *m_switch = nullptr;
    Spinner *m_switchSpinner = nullptr;
    CustomTextField *m_delivery = nullptr;
    CustomTextField *m_pickup = nullptr;
    CustomButton *m_save = nullptr;
};
