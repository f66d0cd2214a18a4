#pragma once

#include "store_form_section.h"

#include "models/catalog/place_result.h"
#include "models/catalog/store_settings.h"
#include "views/components/catalog_inputs/address_picker.h"

#include <optional>

class CustomSelect;
class CustomTextField;

// "Onde fica a loja": the address (the picker when address search is available, a plain text
// otherwise) and the time zone.
class LocationSection : public StoreFormSection
{
    Q_OBJECT
public:
    LocationSection(const StoreSettings &settings, const QString &searchToken, AddressPicker::Lookups lookups,
                    QWidget *parent = nullptr);

    Json payload() const override;

    std::optional<double> latitude() const { return m_latitude; }
    std::optional<double> longitude() const { return m_longitude; }
    std::optional<QString> formattedAddress() const { return m_formattedAddress; }
    std::optional<PlaceDetails> pickedPlace() const { return m_picked; }
    QString timezone() const { return m_timezone; }

    AddressPicker *addressPicker() const { return m_picker; }
    CustomTextField *manualAddressField() const { return m_manual; }
    CustomSelect *timezoneSelect() const { return m_zone; }

private:
    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    std::optional<QString> m_formattedAddress;
    std::optional<PlaceDetails> m_picked;
    // As loaded, for a street edited and typed back.
    std::optional<double> m_savedLatitude;
    std::optional<double> m_savedLongitude;
    std::optional<QString> m_savedAddress;
    QString m_timezone;

    // Null when address search is unavailable, in which case m_manual exists instead.
    AddressPicker *m_picker = nullptr;
    CustomTextField *m_manual = nullptr;
    CustomSelect *m_zone = nullptr;
};
