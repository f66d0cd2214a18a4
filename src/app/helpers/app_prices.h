#pragma once

#include <QString>
#include <QtGlobal>

class AppPrices
{
public:
    // Brazilian real with thousands dots: "R$ 1.234,50"; compact drops the blank ("R$1.234,50");
    // a negative value reads "R$ -1.234,50".
    static QString doubleToString(double value, bool compact = false);
    static QString centsToString(qint64 cents, bool compact = false);
    // "1.234,50": the number part alone.
    static QString groupedAmount(qint64 cents);
    // A plain number as people here write it: "9,91", "1.234,5".
    static QString decimalToString(double value, int places);
};
