#pragma once

#include <QString>

namespace InputDigits {
// The ASCII digits of `text`, at most `max` of them.
inline QString keep(const QString &text, int max)
{
    QString digits;
    for (const QChar ch : text) {
        if (digits.size() >= max)
            break;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    return digits;
}
} // namespace InputDigits
