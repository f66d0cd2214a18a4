/*
 * Rebuilds the phone text from its digits alone on each validation, so punctuation is regenerated
 * rather than edited.
 */
#include "phone_input_formatter.h"

#include "input_digits.h"

QString PhoneInputFormatter::formatar(const QString &text)
{
    const QString d = InputDigits::keep(text, 11);
    const int n = d.size();
    if (n <= 2)
        return d;
    const QString start = QStringLiteral("(%1) ").arg(d.left(2));
    if (n <= 6)
        return start + d.mid(2);
    if (n <= 10)
        return start + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    // Eleven digits put five before the hyphen: 11912345678 becomes (11) 91234-5678.
    return start + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
}

QValidator::State PhoneInputFormatter::validate(QString &input, int &pos) const
{
    input = formatar(input);
    pos = input.size();
    return Acceptable;
}
