#pragma once

#include <QValidator>
#include <QtGlobal>

// Brazilian real as it is typed: digits fill the amount from the right (1 shows R$ 0,01).
class MoneyInputFormatter : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    static QString format(qint64 cents); // empty for 0, so the hint shows
    // The cents the masked text holds.
    static qint64 centsOf(const QString &text);
    State validate(QString &input, int &pos) const override;
};
