/*
 * Converts the price method to its JSON name and back. An unknown name is read as sum, so it goes
 * out as "sum" at the next save.
 */
#include "option_group_price_method.h"

QString optionGroupPriceMethodName(OptionGroupPriceMethodEnum method)
{
    switch (method) {
    case OptionGroupPriceMethodEnum::max: return QStringLiteral("max");
    case OptionGroupPriceMethodEnum::avg: return QStringLiteral("avg");
    // Having no default label lets the compiler warn about an unhandled new member.
    case OptionGroupPriceMethodEnum::sum: break;
    }
    return QStringLiteral("sum");
}

OptionGroupPriceMethodEnum optionGroupPriceMethodFromName(const QString &name)
{
    if (name == QLatin1String("max"))
        return OptionGroupPriceMethodEnum::max;
    if (name == QLatin1String("avg"))
        return OptionGroupPriceMethodEnum::avg;
    return OptionGroupPriceMethodEnum::sum;
}
