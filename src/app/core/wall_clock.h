#pragma once

#include "core/json_read.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace JsonRead {
// The ISO-8601 texts of parseDateTime read as the clock on the store's wall: the date and time
// as written, any zone dropped instead of converted. Held as UTC only so no daylight-saving rule
// of this machine can move it; never compare it with "now".
std::optional<QDateTime> parseWallClock(const QString &text);
std::optional<QDateTime> optWallClock(const Json &obj, const char *key);
} // namespace JsonRead
