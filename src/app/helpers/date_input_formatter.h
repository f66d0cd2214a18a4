#pragma once

#include <QValidator>

// "dd/MM/yyyy" as it is typed: digits only, the slashes come by themselves.
class DateInputFormatter : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    static QString format(const QString &text);
    State validate(QString &input, int &pos) const override;
};
