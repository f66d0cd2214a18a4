/*
 * Separates the sign-in token from the flags that follow it and answers what the flags ask for.
 */
#include "hand_over_token.h"

#include <QStringList>

namespace {
const QString kHandOverSeparator = QStringLiteral("||");
const QString kHandOverNoAddProvider = QStringLiteral("notaddprovider");
} // namespace

HandOverToken HandOverToken::split(const QString &text)
{
    if (!text.contains(kHandOverSeparator))
        return {text, std::nullopt};
    const QStringList pieces = text.split(kHandOverSeparator);
    return {pieces.value(0), pieces.value(1)};
}

// Searches within the flags, case-sensitively; without flags the answer is true.
bool HandOverToken::openAddProvider() const { return !(flags && flags->contains(kHandOverNoAddProvider)); }
