#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// A rule gives none when the value is valid, else the message to show under the field.
using TextRule = std::function<std::optional<QString>(const QString &)>;

// The validation rules of the forms. They never throw.
class AppValidator
{
public:
    static const QString kRequiredMessage;

    // Not none, not the empty text, not 0.
    static std::optional<QString> required(const QVariant &value);
    // Text fields that hold an integer: text that is not a number counts as empty.
    static std::optional<QString> requiredInteger(const QString &text);
    // Same for real numbers, read with "," or "." as decimal separator.
    static std::optional<QString> requiredNumber(const QString &text);
    static std::optional<QString> email(const QString &text);
    static std::optional<QString> minLength(const QString &text, int n);
    // dd/MM/yyyy naming a real day within [first, last].
    static std::optional<QString> date(const QString &text, bool required, const std::optional<QDate> &first = {},
                                       const std::optional<QDate> &last = {});

    // The same rules, ready to hand to a field.
    static TextRule requiredRule();
    static TextRule emailRule();
    static TextRule minLengthRule(int n);
    static TextRule dateRule(bool required, std::optional<QDate> first = {}, std::optional<QDate> last = {});
};
