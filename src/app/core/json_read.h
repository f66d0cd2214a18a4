#pragma once

#include <QDateTime>
#include <QString>
#include "core/json_document.h"
#include <optional>

// Lenient readers for what backends send. Records use these instead of json.get<T>() so a
// number sent as text, or a flag sent as 1, does not break a whole list.
namespace JsonRead {

// Text form of any value: strings as they are, numbers without a needless ".0", objects dumped.
QString textOf(const Json &value);
// Text form of obj[key], or none when the key is missing or null.
std::optional<QString> optText(const Json &obj, const char *key);
// Number or numeric text ("12.5", "12,5"); anything else gives none.
std::optional<double> lenientNumber(const Json &value);
// Integer from the text form ("42", 42, 42.0); anything else gives none.
std::optional<qint64> intFromText(const Json &value);
// True only for the boolean true.
bool strictFlag(const Json &value);
bool strictFlag(const Json &obj, const char *key);
// ISO-8601 as backends send it: with or without fraction, Z or an offset, a space for T.
// Gives local time; none when unparseable.
std::optional<QDateTime> parseDateTime(const QString &text);
std::optional<QDateTime> optDateTime(const Json &obj, const char *key);

// Required members: throw JsonParseError naming the key.
qint64 requireInt(const Json &obj, const char *key);
QString requireText(const Json &obj, const char *key);

QString toQString(const std::string &text);
std::string toStd(const QString &text);

} // namespace JsonRead
