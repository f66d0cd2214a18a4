#pragma once

#include <QFrame>
#include <functional>

class CheckboxControl;
class ReportController;

// The "Colunas" menu: one tick box per column. Changes reach the controller (and the table) at
// once; the last ticked box cannot be unticked, so the table always has a column.
class ReportColumnsMenu : public QFrame
{
    Q_OBJECT
public:
    explicit ReportColumnsMenu(ReportController *controller, QWidget *parent = nullptr);

    // Opens under `anchor`, with the focus on the first box.
    void popup(QWidget *anchor);
    QList<CheckboxControl *> boxes() const { return m_boxes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    ReportController *m_controller;
    QList<CheckboxControl *> m_boxes;
};
