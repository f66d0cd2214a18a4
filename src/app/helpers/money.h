#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Amounts held as integer cents.
class Money
{
public:
    // "R$ " and the amount with two decimals and a comma, no thousands separator: R$ 1000,00.
    static QString format(qint64 cents);
    // Reads what format() writes and what people type with "," or "." as decimal separator.
    // With both, "." groups thousands ("1.234,50" is R$ 1.234,50); a "." after the "," is not an
    // amount. A "-" before the first digit makes it negative. none when nothing readable is left.
    static std::optional<qint64> parse(const QString &text);
};
