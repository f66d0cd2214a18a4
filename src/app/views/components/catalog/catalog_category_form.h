#pragma once

#include "models/catalog/catalog_category.h"
#include "models/catalog/store_availability.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AvailabilityPicker;
class CustomTextField;
class QPushButton;

// The category dialog ("Nova categoria" / "Editar categoria"): name, description and schedule.
// The dialog closes only when the save answers true.
class CatalogCategoryForm : public QWidget
{
    Q_OBJECT
public:
    // Trimmed name, trimmed description, schedule id; answers whether the save worked.
    using Save = std::function<QCoro::Task<bool>(QString name, QString description, std::optional<qint64> availabilityId)>;

    CatalogCategoryForm(QList<StoreAvailability> schedules, Save save, std::optional<CatalogCategory> category = std::nullopt,
                        QWidget *parent = nullptr);

    // Opens the dialog; true when it closed after a successful save.
    static QCoro::Task<bool> show(QWidget *context, QList<StoreAvailability> schedules, Save save,
                                  std::optional<CatalogCategory> category = std::nullopt);

    QCoro::Task<bool> submit();

    std::optional<qint64> availabilityId() const { return m_availabilityId; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *descriptionField() const { return m_description; }
    AvailabilityPicker *availabilityPicker() const { return m_availability; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    Save m_save;
    std::optional<qint64> m_availabilityId;
    bool m_saving = false;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_description = nullptr;
    AvailabilityPicker *m_availability = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
