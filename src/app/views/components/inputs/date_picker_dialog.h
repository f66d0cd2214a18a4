#pragma once

#include <QCoroTask>
#include <QDate>
#include <optional>

class QWidget;

// The calendar of the date fields: one month at a time, limited to [first, last].
class DatePickerDialog
{
public:
    // none when closed without choosing.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate initial, QDate first, QDate last);
    // The calendar widget alone (the dialog's content), for the gallery and tests.
    static QWidget *buildCalendar(QDate initial, QDate first, QDate last);
};
