#pragma once

#include "core/json_read.h"

#include <QString>
#include <optional>

// One hit of the address search.
struct PlaceSuggestion {
    QString placeId;
    QString description;

    // Throws JsonParseError naming a missing key.
    static PlaceSuggestion fromJson(const Json &json);
};

// A resolved address. `complement` never comes from the backend: only the address picker sets
// it, together with the number.
struct PlaceDetails {
    std::optional<QString> formattedAddress;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> street;
    std::optional<QString> number;
    std::optional<QString> complement;
    std::optional<QString> neighborhood;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> postalCode;
    bool hasNumber = false;
    std::optional<QString> precision;

    static PlaceDetails fromJson(const Json &json);
    // The geocoder pins a house, or a point interpolated along its street.
    bool isPrecise() const;
    // The address keys of the store payload, nulls included.
    Json toAddressFields() const;
};
