#pragma once

#include "models/catalog/store_hour.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CustomTextField;
class QLabel;
class QVBoxLayout;
class SwitchControl;

// The week as the editor sees it: a day key ("monday" … "sunday") to that day's windows, in
// order. A closed day has no entry.
using WeeklyHours = QMap<QString, QList<StoreHour>>;

// The "hh:mm" input of the opening hours (and of the notice's times): 76 points wide, digits
// only, hours kept at 23 while typing. `onChanged` gets every edit.
CustomTextField *timeField(const QString &text, std::function<void(const QString &)> onChanged,
                           QWidget *parent = nullptr);
// The time field's check: none for a 24-hour "hh:mm", else "hh:mm".
std::optional<QString> timeFieldCheck(const QString &text);

// The weekly opening-hours editor: one line per day, Monday first, each with its switch and
// windows. Used for delivery hours, pickup hours and schedules.
class HoursEditor : public QWidget
{
    Q_OBJECT
public:
    explicit HoursEditor(WeeklyHours hours = {}, QWidget *parent = nullptr);

    const WeeklyHours &hours() const { return m_hours; }
    void setHours(WeeklyHours hours);

    // The flat list of the store record, grouped by day (list order kept inside a day).
    static WeeklyHours groupByDay(const QList<StoreHour> &hours);
    // Back to the flat list: Monday first; a key outside the week goes last rather than being lost.
    static QList<StoreHour> flatten(const WeeklyHours &hours);

    // Turning a day on copies the nearest earlier open day (wrapping from Monday to Sunday), or
    // opens 18:00 to 23:00 when every other day is closed. Off removes the day.
    void setDayOpen(const QString &day, bool open);
    // A window with the times of the day's last one.
    void addShift(const QString &day);
    // Every other day, closed or not, gets a copy of this day's windows.
    void repeatToOtherDays(const QString &day);
    void removeWindow(const QString &day, int index);

signals:
    // Any edit: a switch, a window added or removed, a time typed.
    void changed();

private:
    struct DayLine {
        SwitchControl *toggle = nullptr;
        QVBoxLayout *slot = nullptr;
        QPointer<QWidget> content;
    };

    void buildDay(const QString &day, const QString &name, QVBoxLayout *column);
    void refreshDay(const QString &day);
    QWidget *buildOpenDay(const QString &day, QWidget *parent);
    QWidget *buildWindow(const QString &day, int index, QWidget *parent);
    void setTime(const QString &day, int index, bool start, const QString &text, QLabel *nextDay);
    static QList<StoreHour> copyFor(const QList<StoreHour> &windows, const QString &day);

    WeeklyHours m_hours;
    QHash<QString, DayLine> m_lines;
};
