#pragma once

#include <QList>
#include <QWidget>

class CustomButton;
class QLabel;
class QVBoxLayout;

// The shape of the coupon and schedule lists: a title with its explanation and a create button,
// then "Carregando…", an empty text or the rows.
class StoreListSection : public QWidget
{
    Q_OBJECT
public:
    StoreListSection(const QString &title, const QString &text, const QString &createLabel, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    CustomButton *createButton() const { return m_create; }
    // The loading or empty text; hidden while rows show.
    QLabel *stateLabel() const { return m_state; }
    QWidget *rowsBox() const { return m_rowsBox; }

protected:
    void showState(const QString &text);
    // Replaces the rows; the section takes them. Keyboard focus on a row goes to the new row at
    // the same place, so a reload does not throw the keyboard out of the list.
    void setRows(const QList<QWidget *> &rows);

private:
    void clearRows();

    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    CustomButton *m_create = nullptr;
    QLabel *m_state = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
