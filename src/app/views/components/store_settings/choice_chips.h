#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;

// A row of choice chips of which at most one is on, as radio buttons are: one Tab stop, the
// arrows move and choose. Reports the chosen value.
class ChoiceChips : public QWidget
{
    Q_OBJECT
public:
    // (label, value) in the order shown.
    ChoiceChips(const QList<QPair<QString, QString>> &choices, const QString &current, QWidget *parent = nullptr);

    // The chosen value; empty when none of the chips holds the current value.
    QString value() const { return m_value; }
    QAbstractButton *chip(const QString &value) const;
    QList<QAbstractButton *> chips() const { return m_chips; }

signals:
    void chosen(const QString &value);

private:
    QString m_value;
    QList<QAbstractButton *> m_chips;
};
