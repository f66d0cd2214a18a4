/*
 * Reads one counter-offer out of a dispute's JSON and picks the colour of its chip. The read is
 * strict about id, type and the list of minutes, but lenient about the ceiling, which is simply
 * left unset when unreadable. The type text stored here later decides the colour, and the overload
 * without arguments only supplies the current theme.
 */
#include "ifood_dispute_alternative.h"

#include "helpers/app_colors.h"
#include "ifood_json.h"

using namespace IfoodJson;

IfoodDisputeAlternative IfoodDisputeAlternative::fromJson(const Json &json)
{
    requireObject(json, "alternatives");
    IfoodDisputeAlternative alt;
    alt.id = JsonRead::requireText(json, "id");
    alt.type = JsonRead::requireText(json, "type");
    // Centavos as a whole number; "15.50" is not one, so no ceiling is shown rather than a wrong one.
    if (const auto cents = JsonRead::intFromText(member(member(json, "maxAmount"), "value")))
        alt.maxAmount = static_cast<double>(*cents) / 100.0;
    // An offer without metadata is accepted: member() answers a null value for a missing key, and
    // listOf() turns null into an empty list.
    const Json &metadata = member(json, "metadata");
    alt.allowedsAdditionalTimeInMinutes =
        listOf<int>(metadata, "allowedsAdditionalTimeInMinutes", [](const Json &value) {
            const auto minutes = JsonRead::intFromText(value);
            if (!minutes)
                throw JsonParseError(QStringLiteral("allowedsAdditionalTimeInMinutes"),
                                     QStringLiteral("não é um número inteiro"));
            return static_cast<int>(*minutes);
        });
    const auto reasons = listOf<QString>(metadata, "allowedsAdditionalTimeReasons",
                                         [](const Json &value) { return JsonRead::textOf(value); });
    alt.allowedsAdditionalTimeReasons = QStringList(reasons.begin(), reasons.end());
    return alt;
}

QColor IfoodDisputeAlternative::color() const
{
    return color(AppColors::isDark());
}

QColor IfoodDisputeAlternative::color(bool dark) const
{
    if (type == QLatin1String("REFUND"))
        return dark ? QColor(0x64B5F6) : QColor(0x0277BD);
    if (type == QLatin1String("ADDITIONAL_TIME"))
        return dark ? QColor(0x4ADE80) : QColor(0x1B873F);
    // BENEFIT lands here, and so does any type not matched above, since fromJson accepts any text
    // as type.
    return dark ? QColor(0xFF8A5C) : QColor(0xC4441F);
}
