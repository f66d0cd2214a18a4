#pragma once

#include "core/json_read.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class CustomButton;
class QScrollArea;
class QVBoxLayout;

// The body of the coupon and schedule dialogs: fields that scroll within a height that follows
// the window, then "Cancelar" and "Salvar". Saving validates the fields on screen, hands the
// payload and the record's id to the save callback and closes only when it answers true, so a
// refusal from the backend leaves everything typed in place.
class StoreFormDialog : public QWidget
{
    Q_OBJECT
public:
    // The payload and the record's id (none for a new one); true when it was saved.
    using SaveCallback = std::function<QCoro::Task<bool>(Json, std::optional<qint64>)>;

    StoreFormDialog(SaveCallback save, std::optional<qint64> id, int maxBodyHeight, QWidget *parent = nullptr);

    // Validates the fields on screen and builds the payload; none when a field refused.
    virtual std::optional<Json> payload() = 0;
    // Validate, send, close when saved. A second press while one save runs does nothing.
    QCoro::Task<bool> submit();

    bool isSaving() const { return m_saving; }
    CustomButton *saveButton() const { return m_save; }
    CustomButton *cancelButton() const { return m_cancel; }
    QScrollArea *bodyScroll() const { return m_scroll; }
    // The most the fields may take before they scroll, for a window of that height.
    static int bodyHeightFor(int windowHeight, int maxBodyHeight);

protected:
    QVBoxLayout *body() const { return m_body; }
    QWidget *bodyWidget() const { return m_bodyWidget; }
    // Runs the check of every field that is on screen; hidden fields keep their text but do not
    // take part. true when all passed.
    bool validateShown();
    // Called once the fields are in (and again when fields are added): Enter in any line field
    // saves, and the keyboard reaches the fields before "Cancelar" and "Salvar".
    void fieldsBuilt();
    void showEvent(QShowEvent *event) override;

private:
    void onFieldSubmitted();
    void refreshBusy();

    SaveCallback m_onSave;
    std::optional<qint64> m_id;
    int m_maxBodyHeight = 480;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QVBoxLayout *m_body = nullptr;
    CustomButton *m_cancel = nullptr;
    CustomButton *m_save = nullptr;
    bool m_saving = false;
};
