#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

// Date, time and period texts; "now" and "today" come from AppClock so tests can pin them.
class AppDates
{
public:
    static QString dateToString(const QDate &date);         // dd/MM/yyyy
    static QString dateToString(const QDateTime &dateTime); // dd/MM/yyyy
    static QString timeToString(const QDateTime &dateTime); // HH:mm
    static QString timeToString(const QTime &time);         // HH:mm
    static QString dateTimeToString(const QDateTime &dateTime); // dd/MM/yyyy HH:mm

    // "Hoje, 10:00 - 18:00", "Amanhã 09:00", "20/05, 22:00 - 21/05 02:00"; none when both are none.
    static std::optional<QString> formatPeriod(const std::optional<QDateTime> &start,
                                               const std::optional<QDateTime> &end);
    // success before the start, amber inside the period, danger once it is over.
    static QColor getPeriodColor(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end);

private:
    static QString dayName(const QDateTime &moment);
};
