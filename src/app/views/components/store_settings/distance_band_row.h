#pragma once

#include "models/catalog/store_settings.h"

#include <QWidget>
#include <optional>

class AreaDetailsLine;
class CustomTextField;
class MoneyField;
class QToolButton;

// One distance band: "até", the outer distance, "km", its fee and a red remove button.
class DistanceBandRow : public QWidget
{
    Q_OBJECT
public:
    explicit DistanceBandRow(const DeliveryArea &area, QWidget *parent = nullptr);

    // The text as a distance, a comma read as the decimal point; none when it is not a number.
    static std::optional<double> readDistance(const QString &text);
    // The distance field's check: "km" unless the text reads as a distance.
    static std::optional<QString> distanceCheck(const QString &text);

    // The band as it is saved (kind "radius"): the distance typed and the fee shown, on screen or
    // not (what was typed before switching the way of charging is kept), and the details line. A distance that cannot be
    // read is stopped by the check on screen; off screen it was never checked, so it keeps the
    // loaded value rather than becoming 0 km.
    DeliveryArea area() const;

    CustomTextField *distanceField() const { return m_distance; }
    MoneyField *feeField() const { return m_fee; }
    QToolButton *removeButton() const { return m_remove; }
    AreaDetailsLine *details() const { return m_details; }

signals:
    void removeRequested();

private:
    DeliveryArea m_area;
    CustomTextField *m_distance = nullptr;
    MoneyField *m_fee = nullptr;
    QToolButton *m_remove = nullptr;
    AreaDetailsLine *m_details = nullptr;
};
