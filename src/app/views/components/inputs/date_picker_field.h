#pragma once

#include "custom_text_field.h"

#include <QCoroTask>
#include <QDate>

class QToolButton;

// A text field for dates (dd/MM/yyyy) with a calendar. Choosing a date, saving the form with
// text, or a click outside report the date through dateReported (an invalid QDate when the text
// names none).
class DatePickerField : public CustomTextField
{
    Q_OBJECT
public:
    explicit DatePickerField(QWidget *parent = nullptr);

    void setRange(const QDate &first, const QDate &last);
    void setRequired(bool required);
    std::optional<QDate> date() const;
    void setDate(const std::optional<QDate> &date);

    void save() override;
    // Opens the calendar; the same as a click on either icon.
    void openCalendar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void dateReported(const QDate &date);

private:
    QCoro::Task<> pickDate();
    void report();
    void applyRule();

    QDate m_first;
    QDate m_last;
    bool m_required = false;
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_arrowButton = nullptr;
};
