#pragma once

#include "models/catalog/store_availability.h"
#include "store_list_section.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <memory>

class AvailabilityRow;
class CatalogController;

// "Agendas": the store's named schedules as the controller last loaded them, rebuilt when it
// changes. It does not load them itself: the page does when the section is first selected.
class AvailabilitiesSection : public StoreListSection
{
    Q_OBJECT
public:
    explicit AvailabilitiesSection(QWidget *parent = nullptr);

    QList<AvailabilityRow *> rows() const;
    // Opens the schedule dialog, empty or for `availability`; true when it was saved.
    QCoro::Task<bool> openForm(std::optional<StoreAvailability> availability = std::nullopt);
    // A schedule in use asks first: without it those products show all day, every day.
    QCoro::Task<bool> remove(StoreAvailability availability);

    // The confirmation's title and message for a schedule in use.
    static QString removeTitle(const StoreAvailability &availability);
    static QString removeMessage(const StoreAvailability &availability);

private:
    void rebuild();
    void markRemoving(qint64 id, bool removing);

    std::shared_ptr<CatalogController> m_controller;
    bool m_shownLoading = false;
    bool m_built = false;
    QList<StoreAvailability> m_shown;
    QSet<qint64> m_removing;
};
