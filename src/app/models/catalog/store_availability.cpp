/*
 * Reads a named schedule from JSON, builds the body that saves it, and condenses its weekly hours
 * into one Portuguese line. Reading forgives bad dates and missing usage counts. The summary takes
 * the days and their order from StoreHour::days(), so that table also decides which days count as
 * neighbours.
 */
#include "store_availability.h"

#include "catalog_json.h"

namespace cj = CatalogJson;

namespace {
// Lenient: a text that does not parse is no date. The day is the one written, whatever the zone.
std::optional<QDate> availabilityDate(const Json &obj, const char *key)
{
    const auto text = JsonRead::optText(obj, key);
    if (!text || !JsonRead::parseDateTime(*text))
        return std::nullopt;
    // Only the first ten characters count, so 23:30 at offset -03:00 keeps its written day
    // although it is already the next day in UTC.
    const QDate date = QDate::fromString(text->trimmed().left(10), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

Json availabilityDateJson(const std::optional<QDate> &date)
{
    return date ? Json(date->toString(Qt::ISODate).toStdString()) : Json();
}
} // namespace

StoreAvailability StoreAvailability::fromJson(const Json &json)
{
    cj::expectObject(json, "availabilities");
    StoreAvailability a;
    a.id = cj::optInt(json, "id");
    a.name = cj::stringOr(json, "name", {});
    a.startDate = availabilityDate(json, "start_date");
    a.endDate = availabilityDate(json, "end_date");
    a.hours = cj::listOf<StoreHour>(cj::optList(json, "hours"), &StoreHour::fromJson);
    if (const Json *usedBy = cj::optObject(json, "used_by")) {
        a.usedByItems = cj::intOr(*usedBy, "items", 0);
        a.usedByCategories = cj::intOr(*usedBy, "categories", 0);
    }
    return a;
}

Json StoreAvailability::toJson() const
{
    Json out = Json::object();
    out["name"] = name.trimmed().toStdString();
    out["start_date"] = availabilityDateJson(startDate);
    out["end_date"] = availabilityDateJson(endDate);
    out["hours"] = StoreHour::listToJson(hours);
    return out;
}

QString StoreAvailability::resumo() const
{
    // No windows at all means no limit. Windows that match no known day key are a different case
    // and end in "Nenhum dia marcado" below.
    if (hours.isEmpty())
        return QStringLiteral("Todos os dias, o dia inteiro");

    const auto &days = StoreHour::days();
    // Gets one entry per day of days(), empty for a day without windows, so an index here is also
    // the index of the day there.
    QStringList texts;
    for (const auto &day : days) {
        QStringList windows;
        for (const StoreHour &h : hours)
            if (h.dayOfWeek == day.first)
                windows << h.startTime + QStringLiteral("–") + h.endTime;
        texts << windows.join(QStringLiteral(", "));
    }
    if (std::all_of(texts.begin(), texts.end(), [](const QString &t) { return t.isEmpty(); }))
        return QStringLiteral("Nenhum dia marcado");

    QStringList runs;
    qsizetype i = 0;
    while (i < texts.size()) {
        if (texts[i].isEmpty()) {
            ++i;
            continue;
        }
        // Extends the run while the next day has exactly the same text. With equal windows on
        // Monday, Tuesday and Thursday, i=0 reaches last=1, the empty Wednesday is skipped, and
        // the result is "seg a ter … · qui …". The same windows listed in another order make a
        // different text and do not join, and a run does not wrap from Sunday to Monday.
        qsizetype last = i;
        while (last + 1 < texts.size() && texts[last + 1] == texts[i])
            ++last;
        QString run = StoreHour::shortDayName(days[i].first);
        if (last > i)
            run += QStringLiteral(" a ") + StoreHour::shortDayName(days[last].first);
        runs << run + QLatin1Char(' ') + texts[i];
        i = last + 1;
    }
    return runs.join(QStringLiteral(" · "));
}
