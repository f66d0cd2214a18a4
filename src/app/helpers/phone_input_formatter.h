#pragma once

#include <QValidator>

// Brazilian phone as it is typed: (DD) NNNN-MMMM, or (DD) NNNNN-MMMM with eleven digits.
class PhoneInputFormatter : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    // The same rule for a stored phone text.
    static QString formatar(const QString &text);
    State validate(QString &input, int &pos) const override;
};
