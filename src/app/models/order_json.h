#pragma once

#include "core/errors.h"
#include "core/json_read.h"

#include <optional>

// Readers and writers shared by the order records. Inline so each record file stays small.
namespace OrderJson {

inline std::optional<qint64> optInt(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    return JsonRead::intFromText(*it);
}

// Lenient number with a default: absent, null or unparseable gives `fallback`.
inline double number(const Json &json, const char *key, double fallback = 0)
{
    const auto it = json.find(key);
    if (it == json.end())
        return fallback;
    return JsonRead::lenientNumber(*it).value_or(fallback);
}

inline std::optional<double> optNumber(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return std::nullopt;
    return JsonRead::lenientNumber(*it);
}

// A required price sent as decimal text: the key must be there as text or number; text that does
// not parse reads as 0.
inline double requireMoney(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("ausente"));
    if (!it->is_string() && !it->is_number())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é um valor"));
    return JsonRead::lenientNumber(*it).value_or(0);
}

inline const Json &requireObject(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_object())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("objeto obrigatório"));
    return *it;
}

inline void requireObjectItself(const Json &json, const char *what)
{
    if (!json.is_object())
        throw JsonParseError(QString::fromUtf8(what), QStringLiteral("não é um objeto"));
}

inline std::optional<Json> optData(const Json &json, const char *key = "data")
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    return *it;
}

inline Json textJson(const std::optional<QString> &text) { return text ? Json(JsonRead::toStd(*text)) : Json(nullptr); }
inline Json intJson(const std::optional<qint64> &number) { return number ? Json(*number) : Json(nullptr); }
inline Json numberJson(const std::optional<double> &number) { return number ? Json(*number) : Json(nullptr); }
inline Json dataJson(const std::optional<Json> &data) { return data.value_or(Json(nullptr)); }

// Lists that are absent (or not arrays) read as empty.
template<typename T>
QList<T> list(const Json &json, const char *key)
{
    QList<T> out;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_array())
        return out;
    out.reserve(static_cast<qsizetype>(it->size()));
    for (const Json &item : *it)
        out.append(T::fromJson(item));
    return out;
}

template<typename T>
Json listJson(const QList<T> &items)
{
    Json out = Json::array();
    for (const T &item : items)
        out.push_back(item.toJson());
    return out;
}

} // namespace OrderJson
