#pragma once

#include "views/components/inputs/form_field.h"

#include <functional>

class QLabel;
class QToolButton;

// A number changed one step at a time: − and + around the value, each enabled only while the
// value can move that way. Its message shows under it like a field's (why a minimum is refused).
class OptionGroupStepper : public FormField
{
    Q_OBJECT
public:
    // `zeroText`: what the value reads at 0 ("Sem limite"); empty shows the digit.
    OptionGroupStepper(const QString &label, const QString &zeroText = {}, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setRange(int lower, int upper);
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    QString valueText() const;
    // Why the value cannot be saved, or none.
    void setRule(std::function<std::optional<QString>(int)> rule) { m_rule = std::move(rule); }

    bool validate() override;

    QToolButton *minusButton() const { return m_minus; }
    QToolButton *plusButton() const { return m_plus; }

signals:
    void valueChanged(int value);

private:
    void refresh();

    QString m_zeroText;
    int m_value = 0;
    int m_lower = 0;
    int m_upper = 99;
    std::function<std::optional<QString>(int)> m_rule;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    QLabel *m_text = nullptr;
};
