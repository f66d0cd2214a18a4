#pragma once

#include "models/catalog/store_availability.h"
#include "store_form_dialog.h"
#include "views/components/catalog_inputs/hours_editor.h"

class CustomTextField;
class DatePickerField;
class QLabel;
class QPushButton;

// The schedule dialog: a name, the days and hours, and an optional season (a first and a last
// day outside which the schedule holds on no day at all).
class AvailabilityForm : public StoreFormDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kMaxBodyHeight = 460;

    explicit AvailabilityForm(SaveCallback save, std::optional<StoreAvailability> availability = std::nullopt,
                              QWidget *parent = nullptr);

    // "Nova agenda" or "Editar agenda"; true when it was saved.
    static QCoro::Task<bool> show(QWidget *context, SaveCallback save,
                                  std::optional<StoreAvailability> availability = std::nullopt);

    std::optional<Json> payload() override;

    bool hasSeason() const { return m_temTemporada; }
    // Off forgets both dates.
    void setSeason(bool on);

    CustomTextField *nameField() const { return m_nome; }
    HoursEditor *hoursEditor() const { return m_editor; }
    QPushButton *seasonOnLink() const { return m_seasonOn; }
    QPushButton *seasonOffLink() const { return m_seasonOff; }
    DatePickerField *startField() const { return m_start; }
    DatePickerField *endField() const { return m_end; }

private:
    void refreshSeason();

    CustomTextField *m_nome = nullptr;
    HoursEditor *m_editor = nullptr;
    bool m_temTemporada = false;
    QPushButton *m_seasonOn = nullptr;
    QWidget *m_seasonBox = nullptr;
    QPushButton *m_seasonOff = nullptr;
    DatePickerField *m_start = nullptr;
    DatePickerField *m_end = nullptr;
};
