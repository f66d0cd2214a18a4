#pragma once

#include "http_types.h"

// Now, as ISO-8601 UTC text with milliseconds.
std::string isoNow();

// Turns what the client hands over in a relay map into the backend's order JSON.
// Kept apart from the marketplace simulators: it reads the documents as the backend would.
namespace OrderConverter {

// Enumeration name (readyPickup) or API name (ready_pickup) -> API name; nullopt when unknown.
std::optional<std::string> apiStatus(const std::string &name);
// True for the two dispute names, which leave an order's status as it was.
bool isDisputeStatus(const std::string &name);

// An iFood order document; throws std::invalid_argument naming what is missing.
Json fromIfood(const Json &document);
// A Delivery Much order document.
Json fromDeliveryMuch(const Json &document);
bool looksLikeDeliveryMuch(const Json &data);
// The order's own JSON (as the client writes it) applied over a stored order, or a new one.
Json fromOrderJson(const Json &data, const Json &existing);
// A customer record as the board reads it.
Json customer(const std::string &name, const std::string &phone, const std::string &document);

} // namespace OrderConverter
