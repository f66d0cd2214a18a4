#pragma once

#include "custom_text_field.h"

// A text field for an amount in reais: typed digits fill it from the right (1 shows R$ 0,01).
class MoneyField : public CustomTextField
{
    Q_OBJECT
public:
    explicit MoneyField(QWidget *parent = nullptr);

    qint64 cents() const;
    void setCents(qint64 cents);
    // Required: "Informe o preço" for amounts not above zero.
    void setRequired(bool required);
    void setOnSavedCents(std::function<void(qint64)> action);

signals:
    void centsChanged(qint64 cents);
};
