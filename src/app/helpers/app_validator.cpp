/*
 * Checks form input and returns either nothing or the message to show. The static checks do the
 * work, and the ...Rule methods wrap them as TextRule functions with their limits already bound.
 * Only the two number checks trim the text; the others judge it as typed, so blanks count as
 * characters.
 */
#include "app_validator.h"

#include "app_dates.h"

#include <QRegularExpression>

const QString AppValidator::kRequiredMessage = QStringLiteral("⚠ Esse campo não pode estar vazio");

std::optional<QString> AppValidator::required(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return kRequiredMessage;
    // The stored type decides: the text "0" passes because it is not empty, while the number 0
    // counts as missing. Types not listed pass once they hold a value, so a bool passes even when
    // false.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty() ? std::optional<QString>(kRequiredMessage) : std::nullopt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() == 0 ? std::optional<QString>(kRequiredMessage) : std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() == 0.0 ? std::optional<QString>(kRequiredMessage) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> AppValidator::requiredInteger(const QString &text)
{
    bool ok = false;
    // ok is also false when the number does not fit 64 bits, so such text gets the required
    // message too.
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number == 0)
        return kRequiredMessage;
    return std::nullopt;
}

std::optional<QString> AppValidator::requiredNumber(const QString &text)
{
    bool ok = false;
    QString normalized = text.trimmed();
    // "12,5" is read as 12.5. Text with a thousands dot as well, such as "1.234,50", becomes
    // "1.234.50", does not parse and counts as empty.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const double number = normalized.toDouble(&ok);
    if (!ok || number == 0.0)
        return kRequiredMessage;
    return std::nullopt;
}

std::optional<QString> AppValidator::email(const QString &text)
{
    if (text.isEmpty())
        return kRequiredMessage;
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w\-.]+@([\w\-]+\.)+\w+$)"));
    if (!pattern.match(text).hasMatch())
        return QStringLiteral("Por favor, insira um endereço de e-mail válido.");
    return std::nullopt;
}

std::optional<QString> AppValidator::minLength(const QString &text, int n)
{
    if (text.isEmpty())
        return kRequiredMessage;
    if (text.size() < n)
        return QStringLiteral("⚠ Por favor, digite pelo menos %1 caracteres.").arg(n);
    return std::nullopt;
}

std::optional<QString> AppValidator::date(const QString &text, bool required, const std::optional<QDate> &first,
                                          const std::optional<QDate> &last)
{
    // The required flag matters for empty text only; anything typed must be a real date even in an
    // optional field.
    if (text.isEmpty())
        return required ? std::optional<QString>(kRequiredMessage) : std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{2})\/(\d{2})\/(\d{4})$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return QStringLiteral("⚠ Data inválida");
    bool okDay = false, okMonth = false, okYear = false;
    const int day = match.captured(1).toInt(&okDay);
    const int month = match.captured(2).toInt(&okMonth);
    const int year = match.captured(3).toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return QStringLiteral("⚠ inválida");
    // QDate refuses a day that would roll over (31/02), which is the check we want.
    const QDate parsed(year, month, day);
    if (!parsed.isValid())
        return QStringLiteral("⚠ Data inválida");
    // Both limits are inclusive, and an invalid limit counts as none. With first at 10/05/2024,
    // that day passes and 09/05/2024 is refused.
    if (first && first->isValid() && parsed < *first)
        return QStringLiteral("Não pode ser anterior a ") + AppDates::dateToString(*first);
    if (last && last->isValid() && parsed > *last)
        return QStringLiteral("Não pode ser após ") + AppDates::dateToString(*last);
    return std::nullopt;
}

TextRule AppValidator::requiredRule()
{
    return [](const QString &text) { return required(text); };
}

TextRule AppValidator::emailRule() { return [](const QString &text) { return email(text); }; }

TextRule AppValidator::minLengthRule(int n)
{
    return [n](const QString &text) { return minLength(text, n); };
}

TextRule AppValidator::dateRule(bool required, std::optional<QDate> first, std::optional<QDate> last)
{
    // Captured by value, because the rule is called after these parameters are gone.
    return [=](const QString &text) { return date(text, required, first, last); };
}
