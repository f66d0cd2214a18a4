/*
 * Formats money from integer cents, with digits grouped by hand and the sign after the symbol;
 * plain decimals go through a Brazilian QLocale.
 */
#include "app_prices.h"

#include <QLocale>
#include <cmath>

QString AppPrices::groupedAmount(qint64 cents)
{
    // Negating as unsigned keeps the lowest qint64 from overflowing; centsToString adds the sign.
    const quint64 amount = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    QString whole = QString::number(amount / 100);
    // For 123456789 cents, whole is "1234567" and dots go in at 4, then 1: "1.234.567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return QStringLiteral("%1,%2").arg(whole).arg(amount % 100, 2, 10, QLatin1Char('0'));
}

QString AppPrices::centsToString(qint64 cents, bool compact)
{
    const QString symbol = compact ? QStringLiteral("R$") : QStringLiteral("R$ ");
    return symbol + (cents < 0 ? QStringLiteral("-") : QString()) + groupedAmount(cents);
}

QString AppPrices::decimalToString(double value, int places)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(std::isfinite(value) ? value : 0.0, 'f', places);
}

QString AppPrices::doubleToString(double value, bool compact)
{
    // NaN and infinity become 0, because llround has no defined result for them.
    if (!std::isfinite(value))
        value = 0;
    return centsToString(std::llround(value * 100.0), compact);
}
