#pragma once

#include "models/catalog/store_settings.h"

#include <QWidget>

class AreaDetailsLine;
class CustomTextField;
class MoneyField;
class QToolButton;

// One district the store delivers to: its name, its fee and a red remove button, and under them
// the district's own minimum order, time and whether it is served.
class NeighborhoodRow : public QWidget
{
    Q_OBJECT
public:
    explicit NeighborhoodRow(const DeliveryArea &area, QWidget *parent = nullptr);

    // The area as it is saved: the trimmed name and the fee shown (an emptied fee is R$ 0,00, as
    // the field says), on screen or not: a fee typed before switching to another way of charging
    // is kept, never replaced by the loaded one; the details line as shown; the rest as loaded.
    DeliveryArea area() const;

    CustomTextField *nameField() const { return m_name; }
    MoneyField *feeField() const { return m_fee; }
    QToolButton *removeButton() const { return m_remove; }
    AreaDetailsLine *details() const { return m_details; }

signals:
    void removeRequested();

private:
    DeliveryArea m_area;
    CustomTextField *m_name = nullptr;
    MoneyField *m_fee = nullptr;
    QToolButton *m_remove = nullptr;
    AreaDetailsLine *m_details = nullptr;
};
