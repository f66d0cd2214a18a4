/*
 * Edits the store's address and time zone and keeps the state that payload() sends. Depending on
 * the settings, the address comes from a search picker or from a plain text field. The picker's
 * callbacks and the field signals update the members as the user works, and payload() decides at
 * saving time which address they amount to. The values as loaded are kept apart and never change
 * after construction, so a street typed back to what it was can recover its point.
 */
#include "location_section.h"

#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QLabel>
#include <QVBoxLayout>

LocationSection::LocationSection(const StoreSettings &settings, const QString &searchToken, AddressPicker::Lookups lookups,
                                 QWidget *parent)
    : StoreFormSection(parent), m_latitude(settings.latitude), m_longitude(settings.longitude),
      m_formattedAddress(settings.formattedAddress), m_savedLatitude(settings.latitude), m_savedLongitude(settings.longitude),
      m_savedAddress(settings.formattedAddress), m_timezone(settings.timezone)
{
    setObjectName(QStringLiteral("locationSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Exactly one of m_picker and m_manual is created and the other stays null, so code using
    // either has to test it first.
    if (settings.mapsAvailable) {
        m_picker = new AddressPicker(
            settings.formattedAddress.value_or(QString()), std::move(lookups),
            [this](const PlaceDetails &place) {
                m_latitude = place.latitude;
                m_longitude = place.longitude;
                m_formattedAddress = place.formattedAddress;
                // The whole place is kept besides its point and text, because payload() sends all
                // the address fields it yields.
                m_picked = place;
            },
            [this] {
                m_latitude.reset();
                m_longitude.reset();
                // The place picked before no longer matches the street on screen: saving must
                // not send it.
                m_picked.reset();
            },
            searchToken, this);
        // Half a point counts as none. The test is whether the values are present, so a coordinate
        // of 0 is still a point.
        m_picker->setSavedPoint(m_latitude && m_longitude);
        column->addWidget(new LabeledField(QStringLiteral("Endereço"), m_picker, {}, this));
    } else {
        m_manual = new CustomTextField(QStringLiteral("Rua, número, bairro, cidade"), this);
        m_manual->setObjectName(QStringLiteral("manualAddress"));
        m_manual->setText(settings.formattedAddress.value_or(QString()));
        // Connected after the text is set, so filling the field does not write back: an address
        // missing from the settings stays missing until the user types.
        connect(m_manual, &CustomTextField::textChanged, this, [this](const QString &text) { m_formattedAddress = text; });
        column->addWidget(new LabeledField(QStringLiteral("Endereço"), m_manual, {}, this));
        column->addWidget(note(QStringLiteral("A busca de endereço não está disponível neste ambiente, então a entrega por distância "
                                              "fica indisponível. Por bairro continua funcionando."),
                               this, "mapsUnavailable"));
    }

    m_zone = new CustomSelect(this);
    m_zone->setObjectName(QStringLiteral("timezoneSelect"));
    m_zone->setHint(QStringLiteral("Escolha o fuso"));
    QList<QVariant> zones;
    for (const auto &[value, label] : settings.availableTimezones)
        zones << value;
    // The label function outlives this constructor, while the settings are only borrowed, so it
    // captures its own copy of the list.
    const StoreSettings::ValueLabels labels = settings.availableTimezones;
    m_zone->setOptions(zones, [labels](const QVariant &value) {
        for (const auto &[v, label] : labels) {
            // A zone without a label is shown by its value.
            if (v == value.toString())
                return label.isEmpty() ? v : label;
        }
        return value.toString();
    });
    // A saved zone that is not on the list is not selected, but m_timezone keeps it and payload()
    // sends it back unchanged until another is chosen.
    if (zones.contains(QVariant(m_timezone)))
        m_zone->setValue(m_timezone);
    connect(m_zone, &CustomSelect::valueChanged, this, [this](const QVariant &value) {
        // A cleared selection is ignored, so the last zone stays in force.
        if (!value.isNull())
            m_timezone = value.toString();
    });
    column->addWidget(new LabeledField(QStringLiteral("Fuso horário"), m_zone,
                                       QStringLiteral("Vale para o horário do cardápio, o prazo da pausa e o do aviso."), this));
}

Json LocationSection::payload() const
{
    Json body = Json::object();
    body["timezone"] = JsonRead::toStd(m_timezone);
    // A place picked in this session wins over everything below. Editing the street afterwards
    // resets m_picked, so this branch runs only while the pick still stands.
    if (m_picked) {
        const Json fields = m_picked->toAddressFields(); // items() of a temporary would dangle
        for (const auto &[key, value] : fields.items())
            body[key] = value;
        return body;
    }
    // Worked on as copies because payload() is const: the choices below shape what is sent without
    // changing the section's state.
    std::optional<double> latitude = m_latitude;
    std::optional<double> longitude = m_longitude;
    std::optional<QString> address = m_formattedAddress;
    if (m_picker && m_picker->keepsSavedAddress()) {
        // The street was touched and put back as it was: the store's point still belongs to it.
        latitude = m_savedLatitude;
        longitude = m_savedLongitude;
        address = m_savedAddress;
    } else if (m_picker && m_picker->searchText().trimmed().isEmpty()) {
        // An emptied street takes the address away, not only its point.
        address.reset();
    }
    // Missing values are sent as explicit nulls, so the keys are present in either case.
    body["latitude"] = latitude ? Json(*latitude) : Json();
    body["longitude"] = longitude ? Json(*longitude) : Json();
    body["formatted_address"] = address ? Json(JsonRead::toStd(*address)) : Json();
    return body;
}
