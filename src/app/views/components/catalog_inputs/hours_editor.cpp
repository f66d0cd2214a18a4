/*
 * Edits a week of opening hours held in m_hours, a map from day to its list of windows, where a
 * day with no entry is closed. The switch, the add, repeat and remove buttons change the map, then
 * refreshDay rebuilds the affected day's widgets from it, and changed is emitted. Typing a time
 * takes a shorter path: setTime writes into the map and leaves the widgets standing, so the field
 * being typed in survives. groupByDay and flatten convert between this map and a flat list of
 * windows.
 */
#include "hours_editor.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/time_input_formatter.h"
#include "views/components/catalog/catalog_flow_layout.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/switch_control.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kTimeFieldWidth = 76;
constexpr int kSwitchColumn = 132;
// The hours a day gets when there is no other window to copy from; setDayOpen and addShift both
// use them.
const QString kDefaultStart = QStringLiteral("18:00");
const QString kDefaultEnd = QStringLiteral("23:00");

QPushButton *dayAction(const QString &text, AppIcons::Shape shape, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("text"));
    button->setIcon(AppIcons::icon(shape, AppColors::primary(), 16));
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    // Smaller than the form's main buttons: these sit inside a line of the week.
    button->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; min-height: 28px; padding: 0 8px; }"));
    return button;
}
} // namespace

// Makes a time field with mask, check and width already set. The callback is optional and is
// connected after the first text is set, so filling the field is not reported as a change. The
// field itself is the connection's context, so the callback ends with it.
CustomTextField *timeField(const QString &text, std::function<void(const QString &)> onChanged, QWidget *parent)
{
    auto *field = new CustomTextField(QStringLiteral("hh:mm"), parent);
    field->setObjectName(QStringLiteral("timeField"));
    field->setKeyboard(CustomTextField::Keyboard::number);
    field->addMask(new TimeInputFormatter());
    field->setValidator(timeFieldCheck);
    field->setFixedWidth(kTimeFieldWidth);
    // The field's usual side padding leaves too little room for "23:59" at this width.
    field->frame()->layout()->setContentsMargins(8, 0, 8, 0);
    field->lineEdit()->setAlignment(Qt::AlignCenter);
    field->setText(text);
    if (onChanged)
        QObject::connect(field, &CustomTextField::textChanged, field, std::move(onChanged));
    return field;
}

std::optional<QString> timeFieldCheck(const QString &text)
{
    // Two digits are required on both sides: "00:00" and "23:59" pass, while "24:00", "9:30" and
    // an empty text do not. The message is the expected format itself, short enough for the narrow
    // field.
    static const QRegularExpression valid(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    if (valid.match(text).hasMatch())
        return std::nullopt;
    return QStringLiteral("hh:mm");
}

// m_hours is filled before the body runs because buildDay ends in refreshDay, which reads it.
// Dividers go in front of the days after the first, so none stands above the week or below it.
HoursEditor::HoursEditor(WeeklyHours hours, QWidget *parent) : QWidget(parent), m_hours(std::move(hours))
{
    setObjectName(QStringLiteral("hoursEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (const auto &[day, name] : StoreHour::days()) {
        if (!first) {
            auto *divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::css(AppColors::border())));
            column->addWidget(divider);
        }
        first = false;
        buildDay(day, name, column);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Replaces the whole week without emitting changed: the caller already knows these values, and
// refreshDay keeps the switches silent while it moves them.
void HoursEditor::setHours(WeeklyHours hours)
{
    m_hours = std::move(hours);
    for (const auto &[day, name] : StoreHour::days())
        refreshDay(day);
}

// Keeps the order of the windows within a day, duplicates included. A day without windows gets no
// entry, which the editor shows as closed.
WeeklyHours HoursEditor::groupByDay(const QList<StoreHour> &hours)
{
    WeeklyHours grouped;
    for (const StoreHour &window : hours)
        grouped[window.dayOfWeek].append(window);
    return grouped;
}

// Lists the windows in the order of StoreHour::days(), whatever order the map has; a closed day
// adds nothing.
QList<StoreHour> HoursEditor::flatten(const WeeklyHours &hours)
{
    QList<StoreHour> flat;
    for (const auto &[day, name] : StoreHour::days())
        flat += hours.value(day);
    // Also keeps the windows stored under a key that dayName gives back unchanged, so they are not
    // lost on the way out.
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
        if (StoreHour::dayName(it.key()) == it.key())
            flat += it.value();
    }
    return flat;
}

// Only the day is rewritten; the rest of a window is carried over as it is. The source list is
// left untouched, because the loop works on its own copy.
QList<StoreHour> HoursEditor::copyFor(const QList<StoreHour> &windows, const QString &day)
{
    QList<StoreHour> copy = windows;
    for (StoreHour &window : copy)
        window.dayOfWeek = day;
    return copy;
}

// Closing a day discards its windows, so opening it again does not bring them back: it starts from
// a copy of the nearest earlier day that has some, or from the default hours. A day that already
// has windows keeps them.
void HoursEditor::setDayOpen(const QString &day, bool open)
{
    if (!open) {
        m_hours.remove(day);
    } else if (m_hours.value(day).isEmpty()) {
        const auto &days = StoreHour::days();
        int at = 0;
        while (at < days.size() && days.at(at).first != day)
            ++at;
        QList<StoreHour> windows;
        // The day before, then the one before that, around the week.
        for (int back = 1; back < days.size() && windows.isEmpty(); ++back) {
            // Adding the size keeps the index from going negative: in a week of seven, the first
            // day (at 0) with back 1 gives (0 - 1 + 7) % 7 = 6, the last day. back stays below the
            // size, so the search never returns to the day itself.
            const QString &earlier = days.at((at - back + days.size()) % days.size()).first;
            windows = copyFor(m_hours.value(earlier), day);
        }
        if (windows.isEmpty())
            windows = {StoreHour{day, kDefaultStart, kDefaultEnd}};
        m_hours.insert(day, windows);
    }
    refreshDay(day);
    emit changed();
}

void HoursEditor::addShift(const QString &day)
{
    // The subscript creates an entry for a closed day, so adding a shift to one opens it with the
    // default hours. Otherwise the new shift starts as a copy of the last one's times, for the
    // user to adjust.
    QList<StoreHour> &windows = m_hours[day];
    if (windows.isEmpty())
        windows.append(StoreHour{day, kDefaultStart, kDefaultEnd});
    else
        windows.append(StoreHour{day, windows.last().startTime, windows.last().endTime});
    refreshDay(day);
    emit changed();
}

// Overwrites the other days with all the windows of this one, whatever they held; if this day is
// closed, they are closed too. changed is emitted once, after the last day, so a listener never
// sees a week copied halfway.
void HoursEditor::repeatToOtherDays(const QString &day)
{
    const QList<StoreHour> source = m_hours.value(day);
    for (const auto &[other, name] : StoreHour::days()) {
        if (other == day)
            continue;
        if (source.isEmpty())
            m_hours.remove(other);
        else
            m_hours.insert(other, copyFor(source, other));
        refreshDay(other);
    }
    emit changed();
}

// An index out of range or a closed day is ignored, and nothing is emitted. The rebuild that
// follows is required: the remaining rows captured their old positions, and those after the
// removed one have moved down by one.
void HoursEditor::removeWindow(const QString &day, int index)
{
    auto it = m_hours.find(day);
    if (it == m_hours.end() || index < 0 || index >= it->size())
        return;
    it->removeAt(index);
    // An empty list must not stay behind, since the entry alone makes the day count as open and
    // the switch would remain on.
    if (it->isEmpty())
        m_hours.erase(it);
    refreshDay(day);
    emit changed();
}

// Creates the part of a day that lasts, its switch and an empty slot; what goes into the slot is
// made anew by refreshDay. The line has to be in m_lines before that call, which looks it up
// there.
void HoursEditor::buildDay(const QString &day, const QString &name, QVBoxLayout *column)
{
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("hoursDay_") + day);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);

    auto *toggle = new SwitchControl(name, line);
    toggle->setObjectName(QStringLiteral("hoursSwitch_") + day);
    toggle->setFont(AppStyles::font(14, QFont::Medium));
    toggle->setAccessibleName(name);
    toggle->setMinimumWidth(kSwitchColumn);
    toggle->setFixedHeight(48);
    row->addWidget(toggle, 0, Qt::AlignTop);
    connect(toggle, &SwitchControl::toggled, this, [this, day](bool on) {
        // Code that sets the switch to match the map must not edit the map again.
        if (on != m_hours.contains(day))
            setDayOpen(day, on);
    });

    auto *slot = new QVBoxLayout();
    slot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(slot, 1);
    column->addWidget(line);
    m_lines.insert(day, DayLine{toggle, slot, {}});
    refreshDay(day);
}

// Replaces a day's content with widgets built from the map and sets the switch to match. A day
// with no line ends at the null toggle.
void HoursEditor::refreshDay(const QString &day)
{
    DayLine &line = m_lines[day];
    if (!line.toggle)
        return;
    // Put the focus back on the same control of the new content, so the keyboard does not lose
    // its place when a click rebuilds the day.
    QStringList focusPath; // object names from the day's content down to the focused control
    QWidget *focused = QApplication::focusWidget();
    if (line.content && focused && line.content->isAncestorOf(focused)) {
        // Collects names and not pointers, because the old widgets are about to go. Unnamed
        // wrappers are skipped: the remove button of the second window gives "hoursWindow_1",
        // "hoursRemove".
        for (QWidget *w = focused; w && w != line.content; w = w->parentWidget()) {
            if (!w->objectName().isEmpty())
                focusPath.prepend(w->objectName());
        }
    }
    if (line.content) {
        // The clicked button may be inside: delete it once its signal has returned.
        line.content->hide();
        line.content->deleteLater();
    }
    {
        // Without the blocker, moving the switch would send toggled to listeners although the user
        // did not touch it.
        const QSignalBlocker blocker(line.toggle);
        line.toggle->setChecked(m_hours.contains(day));
    }
    QWidget *parent = line.toggle->parentWidget();
    if (m_hours.contains(day)) {
        line.content = buildOpenDay(day, parent);
    } else {
        auto *closed = new QLabel(QStringLiteral("Fechado"), parent);
        closed->setObjectName(QStringLiteral("hoursClosed"));
        closed->setProperty("muted", true);
        closed->setFont(AppStyles::font(14, QFont::Normal));
        closed->setMinimumHeight(48);
        line.content = closed;
    }
    line.slot->addWidget(line.content);
    // Shown now rather than on the layout's next pass: the focus can only go to a visible control.
    line.content->show();
    if (!focusPath.isEmpty()) {
        QWidget *target = line.content;
        // Follows the names as far as they exist. If the second of two windows was removed,
        // "hoursWindow_1" is not found, target is still the content, and the focus goes to the
        // day's switch instead.
        for (const QString &name : focusPath) {
            QWidget *child = target->findChild<QWidget *>(name);
            if (!child)
                break;
            target = child;
        }
        (target != line.content ? target : static_cast<QWidget *>(line.toggle))->setFocus(Qt::OtherFocusReason);
    }
}

// Builds one row per window plus the two buttons, which act on the day as a whole: one appends a
// shift, the other copies all its windows. They capture the day by value, as the reference is gone
// by the time of a click.
QWidget *HoursEditor::buildOpenDay(const QString &day, QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("hoursWindows"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const int count = static_cast<int>(m_hours.value(day).size());
    for (int i = 0; i < count; ++i)
        column->addWidget(buildWindow(day, i, content));

    // The first window's actions, kept under the windows so the time fields line up. They wrap
    // to a second line rather than widen the editor past a narrow card.
    auto *actionsRow = new QWidget(content);
    actionsRow->setObjectName(QStringLiteral("hoursActions"));
    auto *actions = new CatalogFlowLayout(actionsRow, 4);
    actions->setContentsMargins(0, 0, 0, 0);
    auto *add = dayAction(QStringLiteral("Adicionar turno (almoço e jantar)"), AppIcons::plus,
                          QStringLiteral("hoursAddShift"), content);
    connect(add, &QPushButton::clicked, this, [this, day] { addShift(day); });
    auto *repeat = dayAction(QStringLiteral("Repetir este horário nos outros dias"), AppIcons::copy,
                             QStringLiteral("hoursRepeat"), content);
    connect(repeat, &QPushButton::clicked, this, [this, day] { repeatToOtherDays(day); });
    actions->addWidget(add);
    actions->addWidget(repeat);
    column->addWidget(actionsRow);
    return content;
}

// The row's handlers remember the day and the index, not the window, so they are right only until
// the list changes length; that is why adding and removing rebuild the day.
QWidget *HoursEditor::buildWindow(const QString &day, int index, QWidget *parent)
{
    const StoreHour window = m_hours.value(day).value(index);
    // The only window has no remove button; the day is closed with its switch instead.
    const bool removable = m_hours.value(day).size() > 1;
    const QString dayName = StoreHour::dayName(day);

    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("hoursWindow_%1").arg(index));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *nextDay = new QLabel(QStringLiteral("do dia seguinte"), row);
    nextDay->setObjectName(QStringLiteral("hoursNextDay"));
    nextDay->setProperty("muted", true);
    nextDay->setFont(AppStyles::font(13, QFont::Normal));
    nextDay->setVisible(window.crossesMidnight());
    // Created ahead of the fields so that both their handlers can carry it. The guarded pointer
    // turns null if the label is deleted, and setTime checks for that.
    const QPointer<QLabel> nextDayGuard(nextDay);

    // No callback is passed, because the handler is connected below with the editor as its
    // context, so it cannot outlive the map it writes to.
    auto *start = timeField(window.startTime, nullptr, row);
    start->setObjectName(QStringLiteral("hoursStart"));
    // Positions are spoken from 1, while the object names and the map count from 0.
    start->setAccessibleLabel(QStringLiteral("%1, início do horário %2").arg(dayName).arg(index + 1));
    connect(start, &CustomTextField::textChanged, this, [this, day, index, nextDayGuard](const QString &text) {
        setTime(day, index, true, text, nextDayGuard);
    });
    auto *until = new QLabel(QStringLiteral("às"), row);
    until->setFont(AppStyles::font(14, QFont::Normal));
    auto *end = timeField(window.endTime, nullptr, row);
    end->setObjectName(QStringLiteral("hoursEnd"));
    end->setAccessibleLabel(QStringLiteral("%1, fim do horário %2").arg(dayName).arg(index + 1));
    connect(end, &CustomTextField::textChanged, this, [this, day, index, nextDayGuard](const QString &text) {
        setTime(day, index, false, text, nextDayGuard);
    });

    layout->addWidget(start, 0, Qt::AlignTop);
    layout->addWidget(until, 0, Qt::AlignTop);
    until->setMinimumHeight(48);
    layout->addWidget(end, 0, Qt::AlignTop);
    nextDay->setMinimumHeight(48);
    layout->addWidget(nextDay, 0, Qt::AlignTop);
    if (removable) {
        // Centred on the 48-point fields, whatever message grows under them.
        auto *holder = new QWidget(row);
        auto *holderLayout = new QVBoxLayout(holder);
        // The fields are 48 high and the button is 40, so a top margin of (48 - 40) / 2 = 4
        // centres it.
        holderLayout->setContentsMargins(0, 4, 0, 0);
        auto *remove = new QToolButton(holder);
        remove->setObjectName(QStringLiteral("hoursRemove"));
        remove->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 20));
        remove->setIconSize(QSize(20, 20));
        remove->setToolTip(QStringLiteral("Remover horário"));
        remove->setAccessibleName(QStringLiteral("Remover horário"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFixedSize(40, 40);
        connect(remove, &QToolButton::clicked, this, [this, day, index] { removeWindow(day, index); });
        holderLayout->addWidget(remove);
        layout->addWidget(holder, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
    return row;
}

// Stores the text as it stands, half-typed values such as "18:" included; only the field's
// validator judges the format. Nothing is rebuilt here, since that would replace the field under
// the user's cursor.
void HoursEditor::setTime(const QString &day, int index, bool start, const QString &text, QLabel *nextDay)
{
    auto it = m_hours.find(day);
    if (it == m_hours.end() || index >= it->size())
        return;
    StoreHour &window = (*it)[index];
    // Text equal to the stored time changes nothing, so no change is reported.
    if ((start ? window.startTime : window.endTime) == text)
        return;
    (start ? window.startTime : window.endTime) = text;
    // Either end of the window can move it past midnight: the note follows both.
    if (nextDay)
        nextDay->setVisible(window.crossesMidnight());
    emit changed();
}
