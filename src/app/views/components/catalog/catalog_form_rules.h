#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The checks the catalog editors share. A typo here changes what customers pay, so text that
// cannot be read is refused with a message instead of being saved as a guess (0, no limit...).
class CatalogFormRules
{
public:
    // "Informe o nome" when the trimmed text is empty.
    static std::optional<QString> requiredName(const QString &text);

    // An option's price: empty is free; otherwise an amount Money reads, not below zero.
    static std::optional<QString> optionPriceError(const QString &text);
    // The price in centavos of text that passed optionPriceError.
    static qint64 optionPriceCents(const QString &text);

    // How many times one option may be chosen: empty is no limit (0); otherwise a whole number.
    static std::optional<QString> optionMaxError(const QString &text);
    static qint64 optionMax(const QString &text);

    // A picture address must be a web address; empty is no address.
    static std::optional<QString> pictureLinkError(const QString &text);

    // People served: the trimmed digits, none when empty or not a number.
    static std::optional<qint64> serving(const QString &text);
};
