/*
 * Lets the user write the store's notice and choose whether it leaves on a date, then turns both
 * into the notice and notice_until keys. The switch only matters while there is text: an empty
 * notice is saved with no end.
 */
#pragma once

#include "store_form_section.h"

#include "models/catalog/store_settings.h"

#include <QDate>

class CustomTextField;
class DatePickerField;
class QLabel;
class SwitchControl;

// "Aviso": the line shown in a band at the top of the storefront, and when it leaves.
class NoticeSection : public StoreFormSection
{
    Q_OBJECT
public:
    explicit NoticeSection(const StoreSettings &settings, QWidget *parent = nullptr);

    Json payload() const override;

    static constexpr int maxLength = 160;

    QLabel *expiredWarning() const { return m_expired; }
    CustomTextField *noticeField() const { return m_notice; }
    SwitchControl *expirySwitch() const { return m_expiry; }
    DatePickerField *dateField() const { return m_date; }
    CustomTextField *timeField() const { return m_time; }
    QWidget *expiryRow() const { return m_expiryRow; }
    QLabel *untilRemovedNote() const { return m_untilRemoved; }
    // "used/160" under the text.
    QLabel *countLabel() const { return m_count; }

private:
    QDate endDate() const;

    QDate m_endDate;
    // Kept as "HH:mm" text because the payload appends it to the date unchanged.
    QString m_endTime;
    // Stays null unless the loaded notice had already expired, so check it before use.
    QLabel *m_expired = nullptr;
    CustomTextField *m_notice = nullptr;
    SwitchControl *m_expiry = nullptr;
    QWidget *m_expiryRow = nullptr;
    DatePickerField *m_date = nullptr;
    CustomTextField *m_time = nullptr;
    QLabel *m_untilRemoved = nullptr;
    QLabel *m_count = nullptr;
};
