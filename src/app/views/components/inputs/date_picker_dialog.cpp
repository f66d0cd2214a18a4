/*
 * Builds a themed month calendar and runs it in a dialog that gives back one date or none. pick()
 * puts the widget from buildCalendar() above two buttons, then suspends until the dialog closes.
 * OK, Cancel and activating a day each close it through AppDialogs::close(), and the value passed
 * there comes back as the QVariant that pick() turns into its result.
 */
#include "date_picker_dialog.h"

#include "custom_button.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {
// Fills the style sheet with the theme colours as they are at the time of the call. The numbers
// follow the order of the arguments, not of their use: %6, the surface colour, appears first in
// the sheet. The qt_calendar_ names are those Qt gives to the calendar's inner widgets.
QString calendarStyle()
{
    const auto c = [](const QColor &color) { return AppColors::css(color); };
    return QStringLiteral(R"(
QCalendarWidget QWidget { alternate-background-color: %6; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: %6; padding: 0 0 8px 0; }
QCalendarWidget QToolButton { color: %1; font-size: 15px; font-weight: 600; padding: 6px 10px; border-radius: 8px; }
QCalendarWidget QToolButton:hover { background: %2; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QToolButton#qt_calendar_prevmonth, QCalendarWidget QToolButton#qt_calendar_nextmonth { min-width: 28px; }
QCalendarWidget QSpinBox { padding: 2px 6px; font-size: 15px; }
QCalendarWidget QAbstractItemView:enabled {
  background: %6; color: %1; font-size: 14px; outline: none;
  selection-background-color: %3; selection-color: %4;
}
QCalendarWidget QAbstractItemView:disabled { color: %5; }
QCalendarWidget QMenu { font-size: 14px; }
)")
        .arg(c(AppColors::input()), c(AppColors::surfaceVariant()), c(AppColors::primary()), c(AppColors::onPrimary()),
             c(AppColors::withAlpha(AppColors::textMuted(), 0.5)), c(AppColors::surface()));
}
} // namespace

// Returns a widget without a parent: the caller must put it in a layout or delete it. It is a
// QCalendarWidget behind the QWidget pointer, and pick() casts it back on that ground.
QWidget *DatePickerDialog::buildCalendar(QDate initial, QDate first, QDate last)
{
    auto *calendar = new QCalendarWidget();
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setAccessibleName(QStringLiteral("Calendário"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // An invalid bound leaves that side at Qt's default limit, so a field without a range can show
    // nearly any date.
    if (first.isValid())
        calendar->setMinimumDate(first);
    if (last.isValid())
        calendar->setMaximumDate(last);
    // Set after the limits, so the selection is made against the final range and not against the
    // defaults.
    calendar->setSelectedDate(initial);
    calendar->setStyleSheet(calendarStyle());
    calendar->setMinimumSize(320, 300);
    // Month arrows in the theme's colours instead of the style's bitmaps.
    for (const auto &[name, shape, purpose] :
         {std::tuple{"qt_calendar_prevmonth", AppIcons::chevronLeft, "Mês anterior"},
          std::tuple{"qt_calendar_nextmonth", AppIcons::chevronRight, "Próximo mês"}}) {
        // The child is looked up by Qt's internal name. Should a Qt release rename it, the lookup
        // gives null and the button merely keeps its default look.
        if (auto *button = calendar->findChild<QToolButton *>(QString::fromLatin1(name))) {
            button->setIcon(AppIcons::icon(shape, AppColors::input(), 20));
            button->setIconSize(QSize(20, 20));
            // Qt names these in English; the reader speaks the program's language.
            button->setAccessibleName(QString::fromUtf8(purpose));
        }
    }
    if (auto *yearEdit = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_yearedit")))
        yearEdit->setAccessibleName(QStringLiteral("Ano"));
    if (auto *days = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(QStringLiteral("Dias do mês"));

    // Weekends in the same colour as the other days; the accent marks only the chosen one.
    QTextCharFormat plain;
    // Qt paints Saturday and Sunday red by default, so both need a format of their own.
    plain.setForeground(AppColors::input());
    calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    calendar->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setForeground(AppColors::textMuted());
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
    QTextCharFormat today;
    today.setForeground(AppColors::primary());
    today.setFontWeight(QFont::Bold);
    // A format for a single date goes over the weekday format, so today stands out even on a
    // Sunday. The date is read once, when the calendar is built.
    calendar->setDateTextFormat(QDate::currentDate(), today);
    return calendar;
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget *context, QDate initial, QDate first, QDate last)
{
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("datePicker"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Adding the calendar to the column makes it a child of content, so it lives as long as the
    // buttons whose handlers use it.
    auto *calendar = static_cast<QCalendarWidget *>(buildCalendar(initial, first, last));
    column->addWidget(calendar);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *cancel = new CustomButton(QStringLiteral("Cancelar"), content);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setBackground(Qt::transparent);
    cancel->setBorderColor(AppColors::border());
    // Closes without a date, which ends in nullopt below.
    cancel->setOnPressed([content] { AppDialogs::close(content); });
    auto *ok = new CustomButton(QStringLiteral("OK"), content);
    ok->setObjectName(QStringLiteral("datePickerOk"));
    // The selection is read at the click, not when the handler is set. It starts at the initial
    // date, so OK pressed at once returns that date.
    ok->setOnPressed([content, calendar] { AppDialogs::close(content, calendar->selectedDate()); });
    // Equal stretch factors share the row evenly between the two buttons.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);
    // Qt emits activated on Enter or a double click on a day, depending on the style, so this path
    // needs no OK. A plain selection only moves the mark. With content as context the connection
    // ends when content is destroyed.
    QObject::connect(calendar, &QCalendarWidget::activated, content,
                     [content](QDate date) { AppDialogs::close(content, date); });

    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 400;
    options.showCloseButton = false;
    const QVariant chosen = co_await AppDialogs::showAlertDialog(context, content, QStringLiteral("Selecione a data"),
                                                                 options);
    // Two cases end here: no value at all, and a value that does not convert to a valid date.
    if (!chosen.isValid() || !chosen.toDate().isValid())
        co_return std::nullopt;
    co_return chosen.toDate();
}
