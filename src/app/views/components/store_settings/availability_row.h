#pragma once

#include "models/catalog/store_availability.h"

#include <QFrame>

class CustomButton;
class QLabel;

// One schedule in the list: name, its week in one line and, when products or categories use it,
// where. A click (or Enter) opens it; "Remover" removes it.
class AvailabilityRow : public QFrame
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
    CustomButton *removeButton() const { return m_remove; }
    void setRemoving(bool removing);

signals:
    void openRequested(const StoreAvailability &availability);
    void removeRequested(const StoreAvailability &availability);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    StoreAvailability m_availability;
    QLabel *m_name = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_usage = nullptr;
    CustomButton *m_remove = nullptr;
};
