/*
 * Declares the form section for collecting orders at the store. The constructor fills the widgets
 * from StoreSettings and payload() reads them back into JSON, with no separate copy of the values
 * in between. The accessors expose those same widgets, so a value set through one of them is what
 * the next payload() sends.
 */
#pragma once

#include "store_form_section.h"

#include "models/catalog/secao_da_loja.h"
#include "models/catalog/store_settings.h"

#include <functional>

class CustomTextField;
class HoursEditor;
class MoneyField;
class QLabel;
class QPushButton;
class SwitchControl;

// "Retirada": whether customers may collect at the counter, where, the minimum order, the
// preparation time and the pickup hours.
class PickupSection : public StoreFormSection
{
    Q_OBJECT
public:
    // navigate may be empty; the address button then does nothing.
    PickupSection(const StoreSettings &settings, std::function<void(SecaoDaLoja)> navigate, QWidget *parent = nullptr);

    Json payload() const override;

    SwitchControl *enabledSwitch() const { return m_enabled; }
    QWidget *details() const { return m_details; }
    QLabel *addressLabel() const { return m_address; }
    QPushButton *addressButton() const { return m_addressButton; }
    MoneyField *minOrderField() const { return m_minOrder; }
    CustomTextField *preparationField() const { return m_preparation; }
    HoursEditor *hoursEditor() const { return m_hours; }

private:
    SwitchControl *m_enabled = nullptr;
    // Holds everything except the switch, and is visible while the switch is on.
    QWidget *m_details = nullptr;
    QLabel *m_address = nullptr;
    QPushButton *m_addressButton = nullptr;
    MoneyField *m_minOrder = nullptr;
    CustomTextField *m_preparation = nullptr;
    HoursEditor *m_hours = nullptr;
};
