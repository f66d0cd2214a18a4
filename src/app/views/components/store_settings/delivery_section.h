/*
 * Declares the part of the store form where a mode string picks one of three alternative contents.
 * The mode is kept as text, and contentFor reduces it to a Content value, so a mode that matches
 * no named case still has something to show. Area rows live in two lists of widget pointers, each
 * beside the layout for its kind, and a row is appended from a DeliveryArea. payload() is const,
 * so reading the form for saving goes through the same interface as in the other sections and
 * leaves the members as they are.
 */
#pragma once

#include "store_form_section.h"

#include "models/catalog/secao_da_loja.h"
#include "models/catalog/store_settings.h"

#include <QList>
#include <functional>

// Pointers alone are used here, so forward declarations are enough; code that calls into these
// widgets has to include their headers itself.
class ChoiceChips;
class CustomTextField;
class DistanceBandRow;
class HoursEditor;
class MoneyField;
class NeighborhoodRow;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SwitchControl;

// "Entrega": how the fee is worked out (by district, by distance or by the courier service), the
// minimum order, the times, scheduled orders and the delivery hours.
class DeliverySection : public StoreFormSection
{
    Q_OBJECT
public:
    enum class Content { neighborhood, distance, courier };

    DeliverySection(const StoreSettings &settings, std::function<void(SecaoDaLoja)> navigate, QWidget *parent = nullptr);

    Json payload() const override;

    // Which content a fee mode shows: "courier" and "distance" as named, anything else districts.
    static Content contentFor(const QString &mode);
    // Gives the raw text, not the Content. Two different unnamed modes share the district content,
    // so the mode cannot be worked back from what is visible.
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);

    void addNeighborhood();
    void addBand();

    ChoiceChips *modeChips() const { return m_chips; }
    QWidget *neighborhoodContent() const { return m_neighborhoodContent; }
    QWidget *distanceContent() const { return m_distanceContent; }
    QWidget *courierContent() const { return m_courierContent; }
    // The list is a copy, but its pointers are the live row widgets: changing the returned list
    // leaves the section's own list alone, while changing a row changes the form.
    QList<NeighborhoodRow *> neighborhoodRows() const { return m_neighborhoods; }
    QList<DistanceBandRow *> bandRows() const { return m_bands; }
    MoneyField *courierFeeField() const { return m_courierFee; }
    MoneyField *minOrderField() const { return m_minOrder; }
    CustomTextField *preparationField() const { return m_preparation; }
    CustomTextField *deliveryField() const { return m_delivery; }
    SwitchControl *schedulingSwitch() const { return m_scheduling; }
    HoursEditor *hoursEditor() const { return m_hours; }
    QPushButton *goToLocationButton() const { return m_goToLocation; }

private:
    void buildNeighborhoodContent(const StoreSettings &settings);
    void buildDistanceContent(const StoreSettings &settings);
    void buildCourierContent(const StoreSettings &settings);
    NeighborhoodRow *appendNeighborhood(const DeliveryArea &area);
    DistanceBandRow *appendBand(const DeliveryArea &area);
    void refresh();

    // Calling an empty std::function throws, so it needs a target before it is used.
    std::function<void(SecaoDaLoja)> m_navigate;
    QString m_mode;

    ChoiceChips *m_chips = nullptr;
    QWidget *m_neighborhoodContent = nullptr;
    QLabel *m_noNeighborhoods = nullptr;
    QVBoxLayout *m_neighborhoodList = nullptr;
    QList<NeighborhoodRow *> m_neighborhoods;
    QWidget *m_distanceContent = nullptr;
    QLabel *m_noBands = nullptr;
    QVBoxLayout *m_bandList = nullptr;
    QList<DistanceBandRow *> m_bands;
    QPushButton *m_goToLocation = nullptr;
    QWidget *m_courierContent = nullptr;
    MoneyField *m_courierFee = nullptr;
    MoneyField *m_minOrder = nullptr;
    CustomTextField *m_preparation = nullptr;
    CustomTextField *m_delivery = nullptr;
    SwitchControl *m_scheduling = nullptr;
    HoursEditor *m_hours = nullptr;
};
