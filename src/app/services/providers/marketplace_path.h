#pragma once

#include <QString>

// Builds marketplace paths from ids that arrive in payloads. Each id becomes one encoded path
// segment, so nothing a marketplace or a customer sends can steer a request (and the token it
// carries) away from the configured address.
namespace MarketplacePath {

// Throws the common error with `fallback` for an empty, "." or ".." id.
QString segment(const QString &id, const QString &fallback = {});

} // namespace MarketplacePath
