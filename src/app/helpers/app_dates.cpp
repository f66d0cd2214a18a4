/*
 * Formats dates for display and gives a period its label and colour. Day names and colours depend
 * on AppClock, so pinning it fixes both, and a text kept past midnight may name the wrong day.
 */
#include "app_dates.h"

#include "app_colors.h"
#include "core/timing.h"

QString AppDates::dateToString(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }
QString AppDates::dateToString(const QDateTime &dateTime) { return dateToString(dateTime.date()); }
QString AppDates::timeToString(const QDateTime &dateTime) { return timeToString(dateTime.time()); }
QString AppDates::timeToString(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

QString AppDates::dateTimeToString(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString AppDates::dayName(const QDateTime &moment)
{
    const QDate today = AppClock::now().date();
    // Takes the date in the moment's own time zone, without converting it to local time.
    const QDate day = moment.date();
    if (day == today)
        return QStringLiteral("Hoje");
    if (day == today.addDays(1))
        return QStringLiteral("Amanhã");
    // Other days, yesterday included, show day and month without the year.
    return day.toString(QStringLiteral("dd/MM"));
}

std::optional<QString> AppDates::formatPeriod(const std::optional<QDateTime> &start,
                                              const std::optional<QDateTime> &end)
{
    if (!start && !end)
        return std::nullopt;
    if (!start || !end) {
        // With one end missing, the text does not say whether the moment is the start or the end:
        // both give "Hoje 18:00".
        const QDateTime &only = start ? *start : *end;
        return dayName(only) + QLatin1Char(' ') + timeToString(only);
    }
    // The day is written once when both ends share it, as in "Hoje, 18:00 - 22:00"; a period past
    // midnight gives "Hoje, 18:00 - Amanhã 02:00".
    if (start->date() == end->date())
        return dayName(*start) + QStringLiteral(", ") + timeToString(*start) + QStringLiteral(" - ") + timeToString(*end);
    return dayName(*start) + QStringLiteral(", ") + timeToString(*start) + QStringLiteral(" - ") + dayName(*end)
           + QLatin1Char(' ') + timeToString(*end);
}

QColor AppDates::getPeriodColor(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end)
{
    const QDateTime now = AppClock::now();
    if (!start && !end)
        return AppColors::textMuted();
    // With no start, the period counts as already running until its end.
    if (!start)
        return now < *end ? AppColors::amber() : AppColors::danger();
    // With no end, the colour turns to danger as soon as the start is reached.
    if (!end)
        return now < *start ? AppColors::success() : AppColors::danger();
    if (now < *start)
        return AppColors::success();
    // Both ends are included: for 18:00 to 22:00, 17:59 is success, 18:00 and 22:00 exactly are
    // amber, and later is danger.
    if (now <= *end)
        return AppColors::amber();
    return AppColors::danger();
}
