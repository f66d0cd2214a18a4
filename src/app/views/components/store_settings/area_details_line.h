#pragma once

#include "models/catalog/store_settings.h"

#include <QWidget>

class CustomTextField;
class MoneyField;
class SwitchControl;

// The line under a delivery area's row: its own minimum order and delivery time (empty: the
// store's), and whether it is served at all. Without it these were saved as loaded and never seen.
class AreaDetailsLine : public QWidget
{
    Q_OBJECT
public:
    explicit AreaDetailsLine(const DeliveryArea &area, QWidget *parent = nullptr);

    // Writes what is on the line into `area`.
    void applyTo(DeliveryArea &area) const;

    MoneyField *minOrderField() const { return m_minOrder; }
    CustomTextField *minutesField() const { return m_minutes; }
    SwitchControl *activeSwitch() const { return m_active; }

private:
    MoneyField *m_minOrder = nullptr;
    CustomTextField *m_minutes = nullptr;
    SwitchControl *m_active = nullptr;
};
