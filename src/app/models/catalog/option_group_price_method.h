#pragma once

#include <QString>

// How the storefront prices several chosen options of one group. The client only carries it.
enum class OptionGroupPriceMethodEnum { sum, max, avg };

QString optionGroupPriceMethodName(OptionGroupPriceMethodEnum method);
// Anything unknown, or absent, reads as sum.
OptionGroupPriceMethodEnum optionGroupPriceMethodFromName(const QString &name);
