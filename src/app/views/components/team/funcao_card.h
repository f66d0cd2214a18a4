/*
 * Declares a card that displays one role and leaves editing and deleting to whoever connects to
 * its signals.
 */
#pragma once

#include "models/funcao.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// One team role in the roles section: name, counts, edit and delete.
class FuncaoCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;

    explicit FuncaoCard(const Funcao &funcao, QWidget *parent = nullptr);
    const Funcao &funcao() const { return m_funcao; }

signals:
    void editRequested(const Funcao &funcao);
    void deleteRequested(const Funcao &funcao);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshTheme();

    Funcao m_funcao;
    QLabel *m_name = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
    // True only while changeEvent() is restyling the card; the call in the constructor does not
    // set it.
    bool m_refreshing = false;
};
