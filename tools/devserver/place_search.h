#pragma once

#include "http_types.h"

// The address look-ups of the store settings, answered from a small fixed list of Brazilian
// addresses instead of a maps service: search by part of the text, details of a hit, and the
// geocoding of typed text ("Rua X, 123, Bairro").
class PlaceSearch
{
public:
    // At most five {place_id, description} hits whose text contains the query, accents and
    // case ignored.
    static Json search(const QString &query);
    static std::optional<Json> details(const QString &placeId);
    // ROOFTOP with the typed number when the text has one after the street; the street's
    // centre otherwise. nullopt when no street of the list matches.
    static std::optional<Json> geocode(const QString &address);
};
