#pragma once

#include "core/errors.h"
#include "core/json_read.h"

#include <QList>

// Shared readers of the iFood dispute records: the documents are strict about types.
namespace IfoodJson {

inline const Json &member(const Json &obj, const char *key)
{
    static const Json kNull;
    if (!obj.is_object())
        return kNull;
    const auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

inline void requireObject(const Json &json, const char *what)
{
    if (!json.is_object())
        throw JsonParseError(QString::fromUtf8(what), QStringLiteral("não é um objeto"));
}

inline int requireInteger(const Json &obj, const char *key)
{
    const Json &value = member(obj, key);
    if (value.is_null())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("ausente"));
    if (!value.is_number_integer())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é um número inteiro"));
    return value.get<int>();
}

// Text or null; anything else fails.
inline std::optional<QString> textOrNull(const Json &obj, const char *key)
{
    const Json &value = member(obj, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é um texto"));
    return JsonRead::toQString(value.get<std::string>());
}

// `amount`.`value` in centavos as reais; a number or numeric text, otherwise 0.
inline double amountOf(const Json &obj)
{
    const Json &value = member(member(obj, "amount"), "value");
    return JsonRead::lenientNumber(value).value_or(0) / 100.0;
}

// A list under `key`: absent or null gives empty, anything else but a list fails.
template<typename T, typename Read>
QList<T> listOf(const Json &obj, const char *key, Read read)
{
    QList<T> out;
    const Json &value = member(obj, key);
    if (value.is_null())
        return out;
    if (!value.is_array())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é uma lista"));
    for (const auto &item : value)
        out << read(item);
    return out;
}

} // namespace IfoodJson
