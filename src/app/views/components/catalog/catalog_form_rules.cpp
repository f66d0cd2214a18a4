/*
 * Checks and converts the text typed in the catalog forms. The checks answer a message, or no
 * value when the text is acceptable; the conversions fall back to 0 or none on text they cannot
 * read, so the matching check has to run first or a typo would pass as that fallback.
 */
#include "catalog_form_rules.h"

#include "helpers/money.h"

#include <QUrl>

std::optional<QString> CatalogFormRules::requiredName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Informe o nome");
    return std::nullopt;
}

std::optional<QString> CatalogFormRules::optionPriceError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> cents = Money::parse(text);
    if (!cents || *cents < 0)
        return QStringLiteral("Valor inválido");
    return std::nullopt;
}

qint64 CatalogFormRules::optionPriceCents(const QString &text)
{
    return text.trimmed().isEmpty() ? 0 : std::max<qint64>(0, Money::parse(text).value_or(0));
}

std::optional<QString> CatalogFormRules::optionMaxError(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // "-1" gets the same message as letters. "0" passes, and optionMax() reads it as no limit, the
    // same as empty text.
    if (!ok || value < 0)
        return QStringLiteral("Só números");
    return std::nullopt;
}

qint64 CatalogFormRules::optionMax(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

std::optional<QString> CatalogFormRules::pictureLinkError(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("Use um link que comece com http:// ou https://");
    return std::nullopt;
}

std::optional<qint64> CatalogFormRules::serving(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // "0" gives 0, not none; only text that does not parse, empty included, gives none.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
