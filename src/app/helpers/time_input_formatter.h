#pragma once

#include <QValidator>

// "HH:mm" as it is typed: 1299 shows 12:59, 2960 shows 23:59, 745 shows 23:5.
class TimeInputFormatter : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    static QString format(const QString &text);
    State validate(QString &input, int &pos) const override;
};
