#pragma once

#include "store_hour.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A named schedule ("agenda") that limits when products and categories are offered.
struct StoreAvailability {
    std::optional<qint64> id;
    QString name;
    // The season in which it applies; the date as written by the backend.
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    QList<StoreHour> hours; // empty = every day, all day
    qint64 usedByItems = 0;
    qint64 usedByCategories = 0;

    static StoreAvailability fromJson(const Json &json);
    // The save body: trimmed name, "yyyy-MM-dd" dates or null, hours. No id, no usage.
    Json toJson() const;
    // One line: "seg a sex 11:00–15:00 · sáb 18:00–23:00".
    QString resumo() const;
};
