#include "delivery_much_company.h"

#include "core/errors.h"

namespace {
// Delivery Much's loose typing: the text form of whatever came, "null" for nothing.
QString dmCompanyText(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return QStringLiteral("null");
    return JsonRead::textOf(*it);
}

// Text is trimmed and must then be a whole number: " 30 " gives 30, while "30 min" or "12.5" gives
// 0. A result of 0 can therefore also mean unreadable.
int dmCompanyMinutes(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return 0;
    bool ok = false;
    const int minutes = JsonRead::textOf(*it).trimmed().toInt(&ok);
    return ok ? minutes : 0;
}
} // namespace

DeliveryMuchCompany DeliveryMuchCompany::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("company"), QStringLiteral("não é um objeto"));
    DeliveryMuchCompany c;
    c.uuid = dmCompanyText(json, "uuid");
    c.name = dmCompanyText(json, "name");
    c.isOnline = JsonRead::strictFlag(json, "is_online");
    c.deliveryTime = dmCompanyMinutes(json, "delivery_time");
    c.pickupTime = dmCompanyMinutes(json, "pickup_time");
    c.cnpj = dmCompanyText(json, "cnpj");
    c.image = dmCompanyText(json, "image");
    return c;
}
