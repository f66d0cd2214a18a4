#pragma once

#include "core/json_read.h"

#include <QList>
#include <QPair>
#include <QString>

// One opening window of a day: "18:00" to "23:00". Times are two-digit "hh:mm" text.
struct StoreHour {
    QString dayOfWeek; // "monday" … "sunday"
    QString startTime;
    QString endTime;

    // Throws JsonParseError naming a missing key.
    static StoreHour fromJson(const Json &json);
    static QList<StoreHour> listFromJson(const Json &list);
    Json toJson() const;
    static Json listToJson(const QList<StoreHour> &hours);

    // Two-digit times compare as text; an end equal to the start runs past midnight too.
    bool crossesMidnight() const { return endTime <= startTime; }

    // Day keys with their names, Monday first.
    static const QList<QPair<QString, QString>> &days();
    static QString dayName(const QString &day);
    // "seg", "ter", … "sáb", "dom".
    static QString shortDayName(const QString &day);

    bool operator==(const StoreHour &) const = default;
};
