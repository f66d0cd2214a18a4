#pragma once

#include "models/catalog/store_availability.h"

#include <QList>
#include <QWidget>
#include <optional>

class CustomSelect;
class QLabel;

// Chooses the schedule ("agenda") that limits when a product or a category is offered, and says in
// one line what the choice means. Without schedules it only tells where to create one.
class AvailabilityPicker : public QWidget
{
    Q_OBJECT
public:
    // `subject`: "este produto" or "esta categoria". An id that names no schedule shows as none.
    AvailabilityPicker(QList<StoreAvailability> schedules, std::optional<qint64> selected, QString subject,
                       QWidget *parent = nullptr);

    std::optional<qint64> selectedId() const { return m_selected; }
    void setSelectedId(std::optional<qint64> id);

    // Null without schedules.
    CustomSelect *select() const { return m_select; }
    QLabel *summary() const { return m_summary; }
    // The text shown instead of the select when there are no schedules; null otherwise.
    QLabel *noSchedules() const { return m_noSchedules; }

    // The line under the select for this schedule (none: always offered).
    static QString summaryFor(const std::optional<StoreAvailability> &schedule);
    // `id` when one of `schedules` has it, else none.
    static std::optional<qint64> existing(const QList<StoreAvailability> &schedules, std::optional<qint64> id);

signals:
    void changed(std::optional<qint64> id);

private:
    void refreshSummary();

    QList<StoreAvailability> m_schedules;
    std::optional<qint64> m_selected;
    CustomSelect *m_select = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_noSchedules = nullptr;
};
