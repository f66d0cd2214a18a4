/*
 * Reads an order's customer from JSON and writes it back under the same keys. Only the name is
 * mandatory; the other fields turn into empty optionals when absent and into explicit nulls when
 * written, so an empty field survives the round trip.
 */
#include "customer.h"

#include "core/errors.h"

using namespace JsonRead;

namespace {
// A missing key and a null both give no number; any other value is left to intFromText to
// interpret.
std::optional<qint64> optInt(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    return intFromText(*it);
}

Json optTextJson(const std::optional<QString> &text) { return text ? Json(toStd(*text)) : Json(nullptr); }
Json optIntJson(const std::optional<qint64> &number) { return number ? Json(*number) : Json(nullptr); }
} // namespace

Customer Customer::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("customer"), QStringLiteral("não é um objeto"));
    Customer c;
    c.id = optInt(json, "id");
    c.providerId = optInt(json, "provider_id");
    const auto name = json.find("name");
    // The name must be JSON text, so a number throws, but an empty string passes.
    if (name == json.end() || !name->is_string())
        throw JsonParseError(QStringLiteral("name"), QStringLiteral("texto obrigatório"));
    c.name = toQString(name->get<std::string>());
    c.phone = optText(json, "phone");
    c.phoneLocalizer = optText(json, "phone_localizer");
    c.document = optText(json, "document");
    // Kept as raw JSON whatever its shape, so toJson() can return it unchanged.
    if (json.contains("data") && !json.at("data").is_null())
        c.data = json.at("data");
    // A provider that is not an object is skipped instead of failing the whole customer.
    if (json.contains("provider") && json.at("provider").is_object())
        c.provider = Provider::fromJson(json.at("provider"));
    return c;
}

Json Customer::toJson() const
{
    Json out = Json::object();
    out["id"] = optIntJson(id);
    out["provider_id"] = optIntJson(providerId);
    out["name"] = toStd(name);
    out["phone"] = optTextJson(phone);
    out["phone_localizer"] = optTextJson(phoneLocalizer);
    out["document"] = optTextJson(document);
    out["data"] = data.value_or(Json(nullptr));
    out["provider"] = provider ? provider->toJson() : Json(nullptr);
    return out;
}
