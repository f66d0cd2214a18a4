/*
 * Reformats a time text on each validation, clamping hours to 23 and minutes to 59 and keeping as
 * many minute digits as were typed.
 */
#include "time_input_formatter.h"

#include "input_digits.h"

QString TimeInputFormatter::format(const QString &text)
{
    const QString digits = InputDigits::keep(text, 4);
    if (digits.size() <= 2)
        return digits;
    const int hours = std::min(digits.left(2).toInt(), 23);
    const QString typedMinutes = digits.mid(2);
    // A lone minute digit counts as tens: 129 gives 90, clamped to 59, shown as 12:5.
    const int minutes = std::min(typedMinutes.leftJustified(2, QLatin1Char('0')).toInt(), 59);
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')).left(typedMinutes.size());
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(mm);
}

QValidator::State TimeInputFormatter::validate(QString &input, int &pos) const
{
    input = format(input);
    pos = input.size();
    return Acceptable;
}
