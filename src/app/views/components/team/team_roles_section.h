/*
 * Declares a frame that reports presses through signals and leaves acting on them to whoever
 * connects.
 */
#pragma once

#include "models/funcao.h"

#include <QFrame>
#include <QList>

class QGridLayout;
class QLabel;

// The roles of the account as wrapping cards, with "Nova função".
class TeamRolesSection : public QFrame
{
    Q_OBJECT
public:
    explicit TeamRolesSection(const QList<Funcao> &roles, QWidget *parent = nullptr);

signals:
    void newRequested();
    void editRequested(const Funcao &funcao);
    void deleteRequested(const Funcao &funcao);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();

    QList<QWidget *> m_cards;
    // Null when there are no roles.
    QGridLayout *m_grid = nullptr;
    // Zero before the first placement, so that one runs.
    int m_columns = 0;
};
