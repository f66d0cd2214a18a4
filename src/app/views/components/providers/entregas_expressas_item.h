#pragma once

#include <QCoroTask>
#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// The card of the Entregas Expressas courier service, first in the connections grid: its logo
// (which opens the service's site), whether the store's link is active, and "Editar", which
// opens the token dialog. It follows the signed-in user's record.
class EntregasExpressasItem : public QFrame
{
    Q_OBJECT
public:
    explicit EntregasExpressasItem(QWidget *parent = nullptr);

    bool showsActive() const { return m_active; }
    QString statusText() const;
    QToolButton *logoButton() const { return m_logo; }
    QPushButton *editButton() const { return m_edit; }

    // "Editar": the token dialog, then the card redraws.
    QCoro::Task<> edit();
    // Redraws from the signed-in user's record.
    void refresh();

private:
    QToolButton *m_logo = nullptr;
    QWidget *m_pill = nullptr;
    QPushButton *m_edit = nullptr;
    bool m_active = false;
    bool m_editing = false;
};
