/*
 * Rebuilds the field from its first eight digits on every edit, so "3112" becomes "31/12", and
 * accepts the result without checking it against the calendar.
 */
#include "date_input_formatter.h"

#include "input_digits.h"

QString DateInputFormatter::format(const QString &text)
{
    const QString d = InputDigits::keep(text, 8);
    if (d.size() <= 2)
        return d;
    if (d.size() <= 4)
        return d.left(2) + QLatin1Char('/') + d.mid(2);
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4);
}

QValidator::State DateInputFormatter::validate(QString &input, int &pos) const
{
    input = format(input);
    pos = input.size();
    return Acceptable;
}
