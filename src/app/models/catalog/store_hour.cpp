/*
 * Converts opening windows to and from JSON and holds the week table that gives day keys their
 * Portuguese names. The name lookups all go through that table, so its keys must match the
 * day_of_week texts being read.
 */
#include "store_hour.h"

#include "core/errors.h"

using namespace JsonRead;

StoreHour StoreHour::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("day_of_week"), QStringLiteral("ausente"));
    // The braces fill the fields in declaration order. All three are QString, so reordering them
    // in the struct would swap values without a compile error.
    return {requireText(json, "day_of_week"), requireText(json, "start_time"), requireText(json, "end_time")};
}

QList<StoreHour> StoreHour::listFromJson(const Json &list)
{
    QList<StoreHour> out;
    // Anything but an array counts as no hours, whereas one bad item inside an array throws and no
    // list is returned.
    if (!list.is_array())
        return out;
    for (const Json &item : list)
        out << fromJson(item);
    return out;
}

Json StoreHour::toJson() const
{
    return Json{{"day_of_week", toStd(dayOfWeek)}, {"start_time", toStd(startTime)}, {"end_time", toStd(endTime)}};
}

Json StoreHour::listToJson(const QList<StoreHour> &hours)
{
    Json out = Json::array();
    for (const StoreHour &h : hours)
        out.push_back(h.toJson());
    return out;
}

const QList<QPair<QString, QString>> &StoreHour::days()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("monday"), QStringLiteral("Segunda")},  {QStringLiteral("tuesday"), QStringLiteral("Terça")},
        {QStringLiteral("wednesday"), QStringLiteral("Quarta")}, {QStringLiteral("thursday"), QStringLiteral("Quinta")},
        {QStringLiteral("friday"), QStringLiteral("Sexta")},    {QStringLiteral("saturday"), QStringLiteral("Sábado")},
        {QStringLiteral("sunday"), QStringLiteral("Domingo")},
    };
    return table;
}

QString StoreHour::dayName(const QString &day)
{
    for (const auto &[key, name] : days())
        if (key == day)
            return name;
    // An unknown key is returned as it came, so there is still something to show.
    return day;
}

// "Terça" becomes "Ter" and then "ter"; an unknown key is cut the same way, "holiday" to "hol".
QString StoreHour::shortDayName(const QString &day) { return dayName(day).left(3).toLower(); }
