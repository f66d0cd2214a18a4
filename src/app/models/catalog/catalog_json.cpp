/*
 * Reads typed members out of JSON objects. member() is the shared lookup and folds an absent key,
 * a null and a parent that is no object into nullptr. The other readers build on it: some turn
 * nullptr into none or a fallback, the require ones turn it into an error. Errors raised here go
 * through fail(), which names the key.
 */
#include "catalog_json.h"

#include "core/errors.h"

namespace CatalogJson {

namespace {
// Marked noreturn so that callers can end on it without a return value.
[[noreturn]] void fail(const char *key, const char *problem)
{
    throw JsonParseError(QString::fromUtf8(key), QString::fromUtf8(problem));
}
} // namespace

const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    // Points into obj, so the result is valid only while that document lives unchanged. The object
    // and list readers below pass the same pointer or reference on.
    return &*it;
}

void expectObject(const Json &json, const char *key)
{
    if (!json.is_object())
        fail(key, "objeto esperado");
}

qint64 requireInt(const Json &obj, const char *key)
{
    // A wrong type already throws inside optInt, so "ausente" is left for absent and null.
    const auto value = optInt(obj, key);
    if (!value)
        fail(key, "ausente");
    return *value;
}

std::optional<qint64> optInt(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    // Tests how the number is stored, not its value: 5 passes, while 5.0 and the text "5" fail.
    if (v->is_number_integer())
        return v->get<qint64>();
    fail(key, "não é um número inteiro");
}

qint64 intOr(const Json &obj, const char *key, qint64 fallback) { return optInt(obj, key).value_or(fallback); }

QString requireString(const Json &obj, const char *key)
{
    auto value = optString(obj, key);
    if (!value)
        fail(key, "ausente");
    return std::move(*value);
}

std::optional<QString> optString(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(key, "não é um texto");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

QString stringOr(const Json &obj, const char *key, const QString &fallback)
{
    return optString(obj, key).value_or(fallback);
}

bool boolOr(const Json &obj, const char *key, bool fallback)
{
    const Json *v = member(obj, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        fail(key, "não é um booleano");
    return v->get<bool>();
}

std::optional<double> optNumber(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    return v ? JsonRead::lenientNumber(*v) : std::nullopt;
}

const Json &requireObject(const Json &obj, const char *key)
{
    const Json *v = optObject(obj, key);
    if (!v)
        fail(key, "ausente");
    return *v;
}

const Json *optObject(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    // A null never reaches this test, because member() has already made it nullptr.
    if (v && !v->is_object())
        fail(key, "objeto esperado");
    return v;
}

const Json &requireList(const Json &obj, const char *key)
{
    const Json *v = optList(obj, key);
    if (!v)
        fail(key, "ausente");
    return *v;
}

const Json *optList(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (v && !v->is_array())
        fail(key, "lista esperada");
    return v;
}

ValueLabels valueLabels(const Json *list)
{
    ValueLabels out;
    if (!list)
        return out;
    for (const Json &item : *list) {
        expectObject(item, "value");
        // Both texts are required, so one incomplete entry fails the whole list.
        const QString value = requireString(item, "value");
        QString label = requireString(item, "label");
        // A list rather than a hash keeps the reply's order, at the price of a linear search. The
        // pairs a=X, b=Y, a=Z give a=Z, b=Y: the first position with the last label.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &p) { return p.first == value; });
        if (it != out.end())
            it->second = std::move(label);
        else
            out.push_back({value, std::move(label)});
    }
    return out;
}

} // namespace CatalogJson
