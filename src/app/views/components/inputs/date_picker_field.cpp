/*
 * Adds a date mask, a date rule and a calendar to the text field. The text is the only store of
 * the date: date() parses it on each call and setDate() writes it. The icons and the keyboard lead
 * to openCalendar(), which starts pickDate(); its choice goes into the text and then out through
 * report(), which also serves save() and clicks outside.
 */
#include "date_picker_field.h"

#include "core/run_detached.h"
#include "core/timing.h"
#include "date_picker_dialog.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_icons.h"
#include "helpers/date_input_formatter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {
QToolButton *iconButton(AppIcons::Shape shape, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(shape, AppColors::textMuted(), 20));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    // A click on the icon leaves the focus in the editor, so it does not count as a click outside
    // and reports nothing.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

DatePickerField::DatePickerField(QWidget *parent) : CustomTextField(QStringLiteral("00/00/0000"), parent)
{
    setObjectName(QStringLiteral("datePickerField"));
    setKeyboard(Keyboard::number);
    addMask(new DateInputFormatter());
    m_calendarButton = iconButton(AppIcons::calendar, QStringLiteral("dateCalendarButton"), this);
    m_calendarButton->setToolTip(QStringLiteral("Abrir calendário"));
    m_calendarButton->setAccessibleName(QStringLiteral("Abrir calendário"));
    m_arrowButton = iconButton(AppIcons::chevronDown, QStringLiteral("dateArrowButton"), this);
    m_arrowButton->setAccessibleName(QStringLiteral("Abrir calendário"));
    // Since a prefix is present, a disabled date field keeps its calendar icon and shows no lock.
    setPrefix(m_calendarButton);
    setSuffix(m_arrowButton);
    connect(m_calendarButton, &QToolButton::clicked, this, &DatePickerField::openCalendar);
    connect(m_arrowButton, &QToolButton::clicked, this, &DatePickerField::openCalendar);
    connect(this, &CustomTextField::tappedOutside, this, &DatePickerField::report);
    applyRule();
}

bool DatePickerField::eventFilter(QObject *watched, QEvent *event)
{
    // The icons take no focus; from the keyboard the calendar opens as a drop-down's list does.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            openCalendar();
            // The key is used up here and does not reach the editor.
            return true;
        }
    }
    return CustomTextField::eventFilter(watched, event);
}

void DatePickerField::setRange(const QDate &first, const QDate &last)
{
    m_first = first;
    m_last = last;
    applyRule();
}

void DatePickerField::setRequired(bool required)
{
    m_required = required;
    applyRule();
}

// The rule is built from the current limits, so each setter that changes one must call this again.
// A message already on show stays until the next edit or validate().
void DatePickerField::applyRule()
{
    setValidator(AppValidator::dateRule(m_required, m_first.isValid() ? std::optional(m_first) : std::nullopt,
                                        m_last.isValid() ? std::optional(m_last) : std::nullopt));
}

std::optional<QDate> DatePickerField::date() const
{
    // Needs a complete, real date: "05/03/2024" parses, while "05/03" and "31/02/2024" give
    // nullopt. Range and required are left to the rule.
    const QDate parsed = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    return parsed.isValid() ? std::optional(parsed) : std::nullopt;
}

void DatePickerField::setDate(const std::optional<QDate> &date)
{
    setText(date ? AppDates::dateToString(*date) : QString());
}

void DatePickerField::save()
{
    // The save action gets the text first, then listeners get the date. An empty field reports
    // nothing; unfinished text reports an invalid QDate.
    CustomTextField::save();
    if (!text().isEmpty())
        report();
}

void DatePickerField::report() { emit dateReported(date().value_or(QDate())); }

void DatePickerField::openCalendar()
{
    // Checked here because the icons and the keys all pass through; a read-only field still has
    // clickable icons.
    if (!isEnabled() || isReadOnly())
        return;
    runDetached(pickDate(), QStringLiteral("calendário"));
}

QCoro::Task<> DatePickerField::pickDate()
{
    // The field may be destroyed while the dialog is open, so no member is touched after the wait
    // until this pointer is checked.
    QPointer<DatePickerField> self(this);
    QDate initial = date().value_or(AppClock::now().date());
    // Moves the start into the range: with limits 10/05 to 20/05, a text of 25/05 opens on 20/05
    // and 03/05 on 10/05.
    if (m_first.isValid() && initial < m_first)
        initial = m_first;
    if (m_last.isValid() && initial > m_last)
        initial = m_last;
    const auto chosen = co_await DatePickerDialog::pick(this, initial, m_first, m_last);
    if (!self || !chosen)
        co_return;
    setDate(*chosen);
    // Picking the date already in the text changes nothing, so onEdited() does not run; this
    // refreshes the message in that case too.
    if (hasError())
        validate();
    report();
}
