#pragma once

#include "models/catalog/store_availability.h"

#include "store_list_row.h"

class QLabel;

// One schedule in the list: name, its week in one line and, when products or categories use it,
// where. A click (or Enter) opens it; "Remover" removes it.
class AvailabilityRow : public StoreListRow
{
    Q_OBJECT
public:
    explicit AvailabilityRow(const StoreAvailability &availability, QWidget *parent = nullptr);

    const StoreAvailability &availability() const { return m_availability; }

    // "Em uso em 2 produtos e 1 categoria"; empty when nothing uses it.
    static QString usageText(const StoreAvailability &availability);

    QLabel *nameLabel() const { return m_name; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *usageLabel() const { return m_usage; }

signals:
    void openRequested(const StoreAvailability &availability);
    void removeRequested(const StoreAvailability &availability);

private:
    StoreAvailability m_availability;
    QLabel *m_name = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_usage = nullptr;
};
