/*
 * Converts between integer cents and text without floating point, so no rounding creeps in. parse
 * keeps digits and separators and skips other characters, such as the currency sign and spaces.
 */
#include "money.h"

#include <QStringList>
#include <limits>

QString Money::format(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    // Negating as unsigned also covers the lowest qint64, whose positive value does not fit the
    // signed type.
    const quint64 amount = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    return QStringLiteral("R$ %1%2,%3").arg(sign).arg(amount / 100).arg(amount % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> Money::parse(const QString &text)
{
    QString kept;
    bool negative = false;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128)
            kept.append(ch);
        else if (ch == QLatin1Char(',') || ch == QLatin1Char('.'))
            kept.append(ch);
        else if (ch == QLatin1Char('-') && kept.isEmpty())
            negative = true; // format() writes "R$ -1,50": the sign comes before the digits
    }
    if (kept.isEmpty())
        return std::nullopt;
    const qsizetype comma = kept.indexOf(QLatin1Char(','));
    if (comma >= 0 && kept.contains(QLatin1Char('.'))) {
        // "1.234,50": the dots group thousands. "1,234.50" would be a guess either way.
        if (kept.lastIndexOf(QLatin1Char('.')) > comma)
            return std::nullopt;
        kept.remove(QLatin1Char('.'));
    }
    kept.replace(QLatin1Char('.'), QLatin1Char(','));
    const QStringList pieces = kept.split(QLatin1Char(','));
    bool ok = false;
    // ",50" has nothing before the comma and counts as 0 reais.
    const QString whole = pieces.at(0).isEmpty() ? QStringLiteral("0") : pieces.at(0);
    const qint64 reais = whole.toLongLong(&ok);
    // An amount whose cents do not fit 64 bits is not an amount anyone typed.
    if (!ok || reais > (std::numeric_limits<qint64>::max() - 99) / 100)
        return std::nullopt;
    qint64 cents = reais * 100;
    if (pieces.size() >= 2) {
        // The fraction is padded or cut to two digits: "1,5" gives 50 and so 150 cents, while
        // "1,239" gives 23 and drops the 9.
        const QString fraction = pieces.at(1).leftJustified(2, QLatin1Char('0'), true);
        const qint64 centavos = fraction.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        cents += centavos;
    }
    return negative ? -cents : cents;
}
