#include "money_input_formatter.h"

#include "app_prices.h"
#include "input_digits.h"

namespace {
// Thirteen digits: up to a hundred billion reais, well inside qint64.
constexpr int kMaxDigits = 13;
} // namespace

QString MoneyInputFormatter::format(qint64 cents)
{
    if (cents == 0)
        return {};
    return AppPrices::centsToString(cents);
}

qint64 MoneyInputFormatter::centsOf(const QString &text)
{
    return InputDigits::keep(text, kMaxDigits).toLongLong();
}

QValidator::State MoneyInputFormatter::validate(QString &input, int &pos) const
{
    input = format(centsOf(input));
    pos = input.size();
    return Acceptable;
}
