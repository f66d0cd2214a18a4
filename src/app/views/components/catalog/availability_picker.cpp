/*
 * Lets the user pick one availability schedule or none, and explains the choice in a sentence
 * below the field. With no schedules it shows only a hint on how to create one. Otherwise a change
 * in the select updates the stored id, refreshes the summary and emits changed, in that order. Ids
 * that match no schedule are treated as no selection.
 */
#include "availability_picker.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/labeled_field.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Starts with a full stop because it is appended straight to the schedule's summary text.
const QString kPickerAfterwards = QStringLiteral(". Fora disso, sai do cardápio e volta sozinho.");

// A missing or invalid date reads as "sem prazo"; 5 March gives 05/03, without the year.
QString pickerDayMonth(const std::optional<QDate> &date)
{
    return date && date->isValid() ? date->toString(QStringLiteral("dd/MM")) : QStringLiteral("sem prazo");
}
} // namespace

// Members are initialised in declaration order, so m_schedules must be declared before m_selected,
// whose initialiser reads it through existing().
AvailabilityPicker::AvailabilityPicker(QList<StoreAvailability> schedules, std::optional<qint64> selected, QString subject,
                                       QWidget *parent)
    : QWidget(parent), m_schedules(std::move(schedules)), m_selected(existing(m_schedules, selected))
{
    setObjectName(QStringLiteral("availabilityPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // This branch creates neither the select nor the summary. The null checks in setSelectedId and
    // refreshSummary cover that state, and rely on both pointers starting as null.
    if (m_schedules.isEmpty()) {
        m_noSchedules = new QLabel(QStringLiteral("Para limitar ") + subject
                                       + QStringLiteral(" a certos dias e horas, crie uma agenda em Minha loja › Agendas."),
                                   this);
        m_noSchedules->setObjectName(QStringLiteral("availabilityNone"));
        m_noSchedules->setWordWrap(true);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_noSchedules);
        column->addWidget(m_noSchedules);
        return;
    }

    m_select = new CustomSelect(this);
    m_select->setObjectName(QStringLiteral("availabilitySelect"));
    m_select->setHint(QStringLiteral("Sempre disponível"));
    m_select->setClearable(true);
    QList<QVariant> ids;
    QHash<qint64, QString> names;
    for (const StoreAvailability &s : std::as_const(m_schedules)) {
        // The id is the option's value, so a schedule without one cannot be offered.
        if (!s.id)
            continue;
        ids << QVariant::fromValue<qint64>(*s.id);
        names.insert(*s.id, s.name);
    }
    // The names are captured by value because the select calls this function after the
    // constructor's local hash is gone.
    m_select->setOptions(ids, [names](const QVariant &v) { return names.value(v.toLongLong()); });
    // Set before the connection below is made, so the initial selection does not emit changed.
    if (m_selected)
        m_select->setValue(QVariant::fromValue<qint64>(*m_selected));
    column->addWidget(new LabeledField(QStringLiteral("Agenda"), m_select, {}, this));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("availabilitySummary"));
    m_summary->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_summary);
    column->addWidget(m_summary);
    refreshSummary();

    connect(m_select, &CustomSelect::valueChanged, this, [this](const QVariant &value) {
        // An invalid value means the field was cleared, which becomes no id and not id 0.
        m_selected = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        refreshSummary();
        emit changed(m_selected);
    });
}

std::optional<qint64> AvailabilityPicker::existing(const QList<StoreAvailability> &schedules, std::optional<qint64> id)
{
    // Needed before the loop: two empty optionals compare equal, so an empty id would match a
    // schedule that has none.
    if (!id)
        return std::nullopt;
    for (const StoreAvailability &s : schedules)
        if (s.id == id)
            return id;
    return std::nullopt;
}

// An unknown id clears the field. The stored id is not written here; the valueChanged handler does
// that, along with the summary and the signal.
void AvailabilityPicker::setSelectedId(std::optional<qint64> id)
{
    if (!m_select)
        return;
    m_select->setValue(existing(m_schedules, id) ? QVariant::fromValue<qint64>(*id) : QVariant());
}

QString AvailabilityPicker::summaryFor(const std::optional<StoreAvailability> &schedule)
{
    if (!schedule)
        return QStringLiteral("Sem agenda, aparece no cardápio sempre que a loja está aberta.");
    // The date range is added when at least one end is set. With a start of 1 December and no end,
    // the text gains " · 01/12 a sem prazo".
    if (!schedule->startDate && !schedule->endDate)
        return schedule->resumo() + kPickerAfterwards;
    return schedule->resumo() + QStringLiteral(" · ") + pickerDayMonth(schedule->startDate) + QStringLiteral(" a ")
           + pickerDayMonth(schedule->endDate) + kPickerAfterwards;
}

void AvailabilityPicker::refreshSummary()
{
    if (!m_summary)
        return;
    std::optional<StoreAvailability> chosen;
    // The test on m_selected keeps a schedule without an id from matching an empty selection. With
    // no match, chosen stays empty and the text says there is no schedule.
    for (const StoreAvailability &s : std::as_const(m_schedules))
        if (m_selected && s.id == m_selected)
            chosen = s;
    m_summary->setText(summaryFor(chosen));
}
